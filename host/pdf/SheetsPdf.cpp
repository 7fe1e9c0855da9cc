#include "host/pdf/SheetsPdf.h"

#include <algorithm>
#include <cstdio>
#include <thread>
#include <unistd.h>

#include "host/pdf/PdfWriter.h"
#include "host/render/SheetList.h"

namespace {

// A PDF page's sides lie between 3 and 14,400 points (1/72 inch): in 1/96 inch,
constexpr double kSmallestSide = 4;
constexpr double kLargestSide = 19200;
// The renderer processes drawing side by side, one a core, so many at most.
constexpr std::size_t kMostRenderers = 4;
// A side whose size cannot be read is a Letter page.
constexpr double kFallbackWidth = 816, kFallbackHeight = 1056;

std::string Inches(double length)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", length / 96);
    return text;
}

// A page a PDF cannot hold at its size becomes blank, as large as a PDF page may be; the reason
// for the warning, or empty.
std::string FitPdfPage(PageToDraw* page)
{
    if (!(page->width > 0 && page->height > 0)) {
        page->width = kFallbackWidth;
        page->height = kFallbackHeight;
        page->side = PageToDraw::kBlank;
        return "its page names no usable size";
    }
    const auto fits = [](double length) { return length >= kSmallestSide && length <= kLargestSide; };
    if (fits(page->width) && fits(page->height))
        return {};
    const std::string reason = "it is " + Inches(page->width) + " x " + Inches(page->height) +
                               " inches, beyond the 1/24 to 200 inches of a PDF page";
    page->width = std::clamp(page->width, kSmallestSide, kLargestSide);
    page->height = std::clamp(page->height, kSmallestSide, kLargestSide);
    page->side = PageToDraw::kBlank;
    return reason;
}

} // namespace

bool WriteSheetsPdf(const SheetsPdfRequest& request, CContainedRenderer& renderer, std::size_t* pages, std::string* error)
{
    SheetList list;
    if (!ReadSheetList(request.sheets, request.userTicketXml, &list, error, [&renderer] { return renderer.Interrupted(); }))
        return false;
    std::vector<PageToDraw> planned = SheetPages(list);
    *pages = planned.size();
    return WritePagesPdf(request, std::move(planned), renderer, error);
}

bool WritePagesPdf(const SheetsPdfRequest& request, std::vector<PageToDraw> pages, CContainedRenderer& renderer, std::string* error)
{
    RenderJob job{request.sheets, std::move(pages), RenderTarget::kPdf, request.directory, 0};
    job.processes = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostRenderers);
    std::vector<std::string> warnings;
    for (std::size_t i = 0; i < job.pages.size(); ++i)
        if (const std::string reason = FitPdfPage(&job.pages[i]); !reason.empty())
            warnings.push_back("page " + std::to_string(i + 1) + " of the PDF is left blank: " + reason);
    RenderResult drawn;
    if (!renderer.Render(job, &drawn, error))
        return false;
    for (const PageFailure& failure : drawn.failures)
        warnings.push_back("page " + std::to_string(failure.page + 1) + " of the PDF is left blank: the renderer cannot draw it: " +
                           failure.reason);
    const bool written = WritePdf({drawn.parts, request.output, request.headerLines}, error);
    for (const std::string& part : drawn.parts)
        unlink(part.c_str());
    if (!written)
        return false;
    if (request.warning)
        for (const std::string& warning : warnings)
            request.warning(warning);
    return true;
}
