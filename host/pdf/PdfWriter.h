#pragma once
// The PDF a job's output becomes: the pages of PDF parts drawn one after the other (by one
// renderer process or several), joined in order into one file. Each part is read with libqpdf and
// its objects written out at once (PdfFile.h), so the join holds one part at a time, whatever the
// job's length; each font and image a part holds is written once for that part.
#include <cstddef>
#include <string>
#include <vector>

struct PdfWriteRequest {
    std::vector<std::string> parts;        // PDF files whose pages, in this order, are the output's
    std::string output;                    // the file written
    // Comment lines put after the PDF's header line ("%%PDFTOPDFNumCopies : 1" for CUPS, which
    // then takes the PDF as already arranged), each starting with '%'.
    std::vector<std::string> headerLines;
    // The output's pages as positions among the parts' pages (from 0); empty: each once, in
    // order. A page given again is a copy sharing the first one's content and resources.
    std::vector<std::size_t> order;
};

// False with *error when a part cannot be read, a header line is no comment, or the output cannot
// be written.
bool WritePdf(const PdfWriteRequest& request, std::string* error);
