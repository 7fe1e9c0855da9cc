#include "host/pdf/SheetsPdf.h"

#include <algorithm>
#include <cstdio>
#include <thread>
#include <unistd.h>

#include "geometry/OutputPlan.h"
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

// The most pages a PDF of copies holds: each copied page costs the PDF writer a few kilobytes.
constexpr std::size_t kMostPdfPages = 100000;

// *order: the PDF's pages as positions among pages when the job asks for copies: whole copies one
// after the other, or each sheet repeated when uncollated; two-sided, each copy starts on a sheet
// of its own (a blank back, drawn once after the pages). Empty for one copy. False with *error
// when the copies would make too large a PDF.
bool CopiesOrder(const SheetList& list, std::vector<PageToDraw>* pages, std::vector<std::size_t>* order, std::string* error)
{
    if (list.copies <= 1 || pages->empty())
        return true;
    OutputRequest request;
    request.sides = pages->size();
    request.twoSided = list.twoSided;
    request.copies = list.copies;
    request.collate = list.collate;
    const COutputPlan plan(request);
    if (plan.Size() > kMostPdfPages) {
        *error = std::to_string(list.copies) + " copies of " + std::to_string(pages->size()) + " sheet sides would make a PDF of " +
                 std::to_string(plan.Size()) + " pages, more than the " + std::to_string(kMostPdfPages) +
                 " it may hold: ask for fewer copies";
        return false;
    }
    const PageToDraw blank{PageToDraw::kBlank, pages->back().width, pages->back().height};
    const std::size_t blankPosition = pages->size();
    order->reserve(plan.Size());
    for (std::size_t i = 0; i < plan.Size(); ++i) {
        const std::size_t side = plan.At(i);
        if (side == kBlankSide && pages->size() == blankPosition)
            pages->push_back(blank);
        order->push_back(side == kBlankSide ? blankPosition : side);
    }
    return true;
}

} // namespace

bool WriteSheetsPdf(const SheetsPdfRequest& request, CContainedRenderer& renderer, std::size_t* pages, std::string* error)
{
    SheetList list;
    if (!ReadSheetList(request.sheets, request.userTicketXml, &list, error, [&renderer] { return renderer.Interrupted(); }))
        return false;
    RenderJob job{request.sheets, SheetPages(list), RenderTarget::kPdf, request.directory, 0};
    job.processes = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostRenderers);
    std::vector<std::size_t> order;
    if (!CopiesOrder(list, &job.pages, &order, error))
        return false;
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
    const std::size_t count = order.empty() ? job.pages.size() : order.size();
    const bool written = WritePdf({drawn.parts, request.output, request.headerLines, std::move(order)}, error);
    for (const std::string& part : drawn.parts)
        unlink(part.c_str());
    if (!written)
        return false;
    if (request.warning)
        for (const std::string& warning : warnings)
            request.warning(warning);
    *pages = count;
    return true;
}
