#pragma once
// The sheets of a processed job (the finisher's package) as a PDF, as a printer would print them:
// one PDF page a sheet side in order, each the size of its sheet, the blank back sides the chain
// counts but does not send included; vector drawing with fonts and images embedded (libgxps on
// cairo, in the contained renderer), joined and written by libqpdf.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "host/render/ContainedRenderer.h"

struct SheetsPdfRequest {
    std::string sheets;         // the finisher's package
    std::string userTicketXml;  // says whether the job is two-sided when the package's ticket does not
    std::string output;         // the PDF file written
    std::string directory;      // a private directory for the drawn parts
    std::vector<std::string> headerLines;  // PdfWriteRequest::headerLines
    // A page that cannot be drawn is left blank and named here; none: nowhere.
    std::function<void(const std::string&)> warning;
};

// *pages receives the PDF's pages. False with *error when the sheets cannot be read or drawn at
// all, the PDF cannot be written, or the renderer was interrupted.
bool WriteSheetsPdf(const SheetsPdfRequest& request, CContainedRenderer& renderer, std::size_t* pages, std::string* error);

