#include "host/pdf/PdfWriter.h"

#include <exception>
#include <memory>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

bool WritePdf(const PdfWriteRequest& request, std::string* error)
{
    std::string header;
    for (const std::string& line : request.headerLines) {
        if (line.empty() || line[0] != '%' || line.find_first_of("\r\n") != std::string::npos) {
            *error = "the PDF header line '" + line + "' is not one comment line";
            return false;
        }
        header += line + "\n";
    }
    if (request.parts.empty()) {
        *error = "the PDF has no pages";
        return false;
    }
    try {
        // One part is written as it is; several are joined into the first, which keeps the
        // others' objects only as their pages take them.
        std::vector<std::unique_ptr<QPDF>> parts;
        for (const std::string& path : request.parts) {
            parts.push_back(std::make_unique<QPDF>());
            parts.back()->setSuppressWarnings(true);
            parts.back()->processFile(path.c_str());
        }
        QPDF& joined = *parts.front();
        QPDFPageDocumentHelper pages(joined);
        for (std::size_t i = 1; i < parts.size(); ++i)
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*parts[i]).getAllPages())
                pages.addPage(page, false);
        QPDFWriter writer(joined, request.output.c_str());
        // The parts' streams are compressed already: they are copied, not decoded again.
        writer.setDecodeLevel(qpdf_dl_none);
        writer.setExtraHeaderText(header);
        writer.write();
        return true;
    } catch (const std::exception& failure) {
        *error = std::string("cannot write the PDF: ") + failure.what();
        return false;
    }
}
