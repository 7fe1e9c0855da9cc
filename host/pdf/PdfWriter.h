#pragma once
// The PDF a job's output becomes: the pages of PDF parts drawn one after the other (by one
// renderer process or several), joined in order into one file with libqpdf; each font and image
// a part holds is written once for that part.
#include <string>
#include <vector>

struct PdfWriteRequest {
    std::vector<std::string> parts;        // PDF files whose pages, in this order, are the output's
    std::string output;                    // the file written
    // Comment lines put after the PDF's header line ("%%PDFTOPDFNumCopies : 1" for CUPS, which
    // then takes the PDF as already arranged), each starting with '%'.
    std::vector<std::string> headerLines;
};

// False with *error when a part cannot be read, a header line is no comment, or the output cannot
// be written.
bool WritePdf(const PdfWriteRequest& request, std::string* error);
