// xpschain-render: draws pages of a processed job with libgxps on cairo, in a process of its own,
// so that a page that brings the renderer down takes only this process with it (RenderReport.h).
#include <cairo-pdf.h>
#include <cairo.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

#include "host/render/RenderPlanFile.h"
#include "host/render/RenderReport.h"
#include "host/render/SheetRenderer.h"

namespace {

// PDF points per 1/96 inch.
constexpr double kPointsPerUnit = 72.0 / 96.0;

void Report(const std::string& line)
{
    std::string text = line;
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    std::fprintf(stdout, "%s\n", text.c_str());
    std::fflush(stdout);
}

int Error(const std::string& why)
{
    Report(std::string("error ") + why);
    return 1;
}

// The renderer of a group's package; none for a group of blank pages. False with *error.
bool OpenGroup(const RenderPlanGroup& group, std::unique_ptr<CSheetRenderer>* renderer, std::string* error)
{
    renderer->reset();
    if (group.sheets.empty())
        return true;
    *renderer = std::make_unique<CSheetRenderer>();
    if (!(*renderer)->Open(group.sheets, error))
        return false;
    for (const PageToDraw& page : group.pages) {
        if (!page.Blank() && page.side >= (*renderer)->PageCount()) {
            *error = "the sheets have no page " + std::to_string(page.side + 1);
            return false;
        }
    }
    return true;
}

// Draws page on cr unless it is blank; false with *reason when the renderer refuses it.
bool DrawPage(const CSheetRenderer* renderer, const PageToDraw& page, cairo_t* cr, std::string* reason)
{
    if (page.Blank())
        return true;
    if (!renderer) {
        *reason = "no sheets to draw it from";
        return false;
    }
    return renderer->Draw(page.side, cr, reason);
}

// Calls draw(k, renderer, page) for each page of the groups, k counted over all of them, after
// reporting "begin k"; a draw that returns nonzero ends the drawing with that status.
int DrawEach(const std::vector<RenderPlanGroup>& groups,
             const std::function<int(std::size_t, const CSheetRenderer*, const PageToDraw&)>& draw)
{
    std::size_t k = 0;
    std::string error;
    for (const RenderPlanGroup& group : groups) {
        std::unique_ptr<CSheetRenderer> renderer;
        if (!OpenGroup(group, &renderer, &error))
            return Error(error);
        for (const PageToDraw& page : group.pages) {
            Report("begin " + std::to_string(k));
            if (const int ended = draw(k++, renderer.get(), page); ended != 0)
                return ended;
        }
    }
    return 0;
}

int DrawPdf(const std::vector<RenderPlanGroup>& groups, const std::string& output)
{
    cairo_surface_t* surface = cairo_pdf_surface_create(output.c_str(), 612, 792);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return Error("cannot make the PDF '" + output + "': " + cairo_status_to_string(cairo_surface_status(surface)));
    const int ended = DrawEach(groups, [surface](std::size_t k, const CSheetRenderer* renderer, const PageToDraw& page) {
        cairo_pdf_surface_set_size(surface, page.width * kPointsPerUnit, page.height * kPointsPerUnit);
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, kPointsPerUnit, kPointsPerUnit);
        std::string reason;
        if (!DrawPage(renderer, page, cr, &reason)) {
            // What was drawn of the page cannot be taken back: the page is drawn again, blank.
            Report("failed " + std::to_string(k) + " " + reason);
            return kRenderPageRefused;
        }
        cairo_destroy(cr);
        cairo_surface_show_page(surface);
        return 0;
    });
    if (ended != 0)
        return ended;
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
        return Error("cannot write the PDF '" + output + "': " + cairo_status_to_string(status));
    Report("done");
    return 0;
}

int DrawPictures(const std::vector<RenderPlanGroup>& groups, const std::string& directory, double dpi)
{
    const int ended = DrawEach(groups, [&](std::size_t k, const CSheetRenderer* renderer, const PageToDraw& page) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(PicturePixels(page.width, dpi)),
                                                              static_cast<int>(PicturePixels(page.height, dpi)));
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_scale(cr, dpi / 96.0, dpi / 96.0);
        std::string reason;
        if (!DrawPage(renderer, page, cr, &reason))
            Report("failed " + std::to_string(k) + " " + reason);
        else if (const cairo_status_t status = cairo_surface_write_to_png(surface, RenderedPicture(directory, k).c_str());
                 status != CAIRO_STATUS_SUCCESS)
            Report("failed " + std::to_string(k) + " " + cairo_status_to_string(status));
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        return 0;
    });
    if (ended != 0)
        return ended;
    Report("done");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Gone with the program that started it, whatever ends that one.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() == 1)
        return 1;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const bool pdf = arguments.size() == 3 && arguments[0] == kRenderPdf;
    const bool pictures = arguments.size() == 4 && arguments[0] == kRenderPictures;
    if (!pdf && !pictures) {
        std::fprintf(stderr, "usage: %s pdf LIST OUT.pdf | png LIST DIR DPI\n", kRenderProgram);
        return 2;
    }
    std::string error;
    std::vector<RenderPlanGroup> groups;
    if (!ReadRenderPlan(arguments[1], &groups, &error))
        return Error(error);
    if (groups.empty())
        return Error("no page to draw");
    if (pdf)
        return DrawPdf(groups, arguments[2]);
    const double dpi = std::strtod(arguments[3].c_str(), nullptr);
    if (!(dpi > 0))
        return Error("no resolution in '" + arguments[3] + "'");
    return DrawPictures(groups, arguments[2], dpi);
}
