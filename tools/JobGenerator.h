#pragma once
// Test jobs made in code: pages of text in an embedded TrueType font, vector paths and a small
// image, with print tickets at the levels asked for. Pages are made one at a time and sent on,
// so a job of any length takes the memory of one page.
#include <string>

#include "platform/pipeline/XpsDocumentFlow.h"

struct JobGenSettings {
    int documents = 1;
    int pagesPerDocument = 1;
    int linesPerPage = 40;
    bool paths = true;
    bool image = true;
    bool obfuscateFont = false;  // embed the font as an obfuscated (ODTTF) part
    bool openXps = false;        // the OpenXPS namespace instead of XPS 1.0
    // Instead of text, every page one flat colour (FlatPageColour) with a black mark in its
    // top-left corner, 5 % to 40 % of the page across and down: where a page went and which way
    // up is plain on a render.
    bool flatColours = false;
    // Every landscapeEvery-th page (0: none) is landscape: its size turned and a page ticket
    // asking for Landscape orientation.
    int landscapeEvery = 0;
    double pageWidth = 816;      // 1/96 inch: US Letter
    double pageHeight = 1056;
    // Print tickets at each level; empty for none. DefaultTicket gives a small valid one.
    std::string jobTicket;
    std::string documentTicket;
    std::string pageTicket;
    // A TrueType file to embed; empty looks for DejaVu Sans.
    std::string fontPath;
};

enum class TicketLevel { Job, Document, Page };
// A small print ticket of the level, in the public Print Schema keywords.
std::string DefaultTicket(TicketLevel level);

// The colour of the flat page numbered page (from 1): twelve colours far apart, then again.
// red, green and blue from 0 to 255.
struct FlatColour {
    int red, green, blue;
};
FlatColour FlatPageColour(int page);

// Sends the whole job to consumer, ending with CloseSender. *error (optional) says what failed.
HRESULT SendGeneratedJob(IXpsDocumentConsumer* consumer, const JobGenSettings& settings, std::string* error);
// Writes the job as an XPS package at path.
HRESULT GenerateXpsJob(const std::string& path, const JobGenSettings& settings, std::string* error);
