#pragma once
// The sheet sides a processed job (the finisher's package) holds, read with the chain's own
// package reader, not the renderer: how large each is, whether it is a poster tile, and whether
// the job prints on both sides.
#include <functional>
#include <string>
#include <vector>

#include "host/render/PageToDraw.h"

struct SheetSide {
    double width = 0;   // 1/96 inch; 0 when the page names no usable size
    double height = 0;
    bool posterTile = false;  // its ticket asks for a poster
};

struct SheetList {
    std::vector<SheetSide> sides;  // in the order of the package's pages
    bool twoSided = false;
};

// The sides of the package at path. twoSided comes from the package's job ticket, or from
// userTicketXml when that says nothing. False with *error naming the part when the package
// cannot be read, or "interrupted" when stopped (optional) says so between two pages.
bool ReadSheetList(const std::string& path, const std::string& userTicketXml, SheetList* list, std::string* error,
                   const std::function<bool()>& stopped = {});

// Every side in order; in a two-sided job each poster tile followed by the blank back side that
// the chain counts but does not send, so that each tile keeps a sheet of its own.
std::vector<PageToDraw> SheetPages(const SheetList& list);
