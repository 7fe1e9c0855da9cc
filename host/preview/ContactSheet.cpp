#include "host/preview/ContactSheet.h"

#include <algorithm>
#include <cairo.h>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kScale = kPreviewDpi / 96.0;
// A side of no known size is drawn as large as a Letter or A4 page.
constexpr double kFallbackWidth = 816.0, kFallbackHeight = 1123.0;

struct Side {
    std::size_t page;
    std::size_t sheet;  // from 1
    bool back;
    double width = 0, height = 0;  // 1/96 inch; 0 when the page cannot be read
    std::string reason;
};

std::string Label(const Side& side, bool twoSided)
{
    std::string text = "Sheet " + std::to_string(side.sheet);
    if (twoSided)
        text += side.back ? " back" : " front";
    return text;
}

void DrawText(cairo_t* cr, double x, double y, const std::string& text)
{
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
}

// One side in its cell at (x, y): the paper white with the page on it and a frame at its edge, or
// a grey box with the renderer's reason.
void DrawSide(cairo_surface_t* surface, const CSheetRenderer& renderer, const Side& side, bool twoSided, double x, double y)
{
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    DrawText(cr, x, y - 6, Label(side, twoSided));
    const bool known = side.width > 0;
    const double width = std::round((known ? side.width : kFallbackWidth) * kScale);
    const double height = std::round((known ? side.height : kFallbackHeight) * kScale);
    std::string reason = side.reason;
    bool drawn = false;
    if (known) {
        cairo_rectangle(cr, x, y, width, height);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        // The page on a context of its own: a failure inside the renderer leaves the others alone.
        cairo_t* page = cairo_create(surface);
        cairo_rectangle(page, x, y, width, height);
        cairo_clip(page);
        cairo_translate(page, x, y);
        cairo_scale(page, kScale, kScale);
        drawn = renderer.Draw(side.page, page, &reason);
        cairo_destroy(page);
    }
    if (!drawn) {
        cairo_rectangle(cr, x, y, width, height);
        cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        DrawText(cr, x + 6, y + 18, "cannot be drawn:");
        DrawText(cr, x + 6, y + 34, reason.substr(0, 40));
    }
    cairo_rectangle(cr, x + 0.5, y + 0.5, width - 1, height - 1);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_destroy(cr);
}

cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length)
{
    FILE* file = static_cast<FILE*>(closure);
    return std::fwrite(data, 1, length, file) == length ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// Writes the surface to path through a temporary file beside it, renamed into place once whole.
bool WritePng(cairo_surface_t* surface, const std::string& path, std::string* error)
{
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (!file) {
        if (fd >= 0)
            close(fd);
        *error = "cannot write the picture '" + path + "': " + std::strerror(errno);
        return false;
    }
    const cairo_status_t status = cairo_surface_write_to_png_stream(surface, WriteToFile, file);
    const bool closed = std::fclose(file) == 0;
    if (status != CAIRO_STATUS_SUCCESS || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        *error = "cannot write the picture '" + path + "': " +
                 (status != CAIRO_STATUS_SUCCESS ? cairo_status_to_string(status) : std::strerror(errno));
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

// One picture of the sides given, in rows of kPreviewColumns.
bool DrawPicture(const CSheetRenderer& renderer, const std::vector<Side>& sides, bool twoSided, const std::string& path,
                 std::string* error)
{
    double cellWidth = 0, cellHeight = 0;
    for (const Side& side : sides) {
        cellWidth = std::max(cellWidth, std::round((side.width > 0 ? side.width : kFallbackWidth) * kScale));
        cellHeight = std::max(cellHeight, std::round((side.height > 0 ? side.height : kFallbackHeight) * kScale));
    }
    const std::size_t columns = std::max<std::size_t>(1, std::min(kPreviewColumns, sides.size()));
    const std::size_t rows = (sides.size() + columns - 1) / columns;
    const int width = kPreviewMargin + static_cast<int>(columns) * (static_cast<int>(cellWidth) + kPreviewMargin);
    const int height = kPreviewMargin + static_cast<int>(rows) * (kPreviewLabel + static_cast<int>(cellHeight) + kPreviewMargin);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        *error = std::string("cannot make the picture: ") + cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_paint(cr);
    cairo_destroy(cr);
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const double x = kPreviewMargin + static_cast<double>(i % columns) * (cellWidth + kPreviewMargin);
        const double y = kPreviewMargin + kPreviewLabel + static_cast<double>(i / columns) * (kPreviewLabel + cellHeight + kPreviewMargin);
        DrawSide(surface, renderer, sides[i], twoSided, x, y);
    }
    const bool written = WritePng(surface, path, error);
    cairo_surface_destroy(surface);
    return written;
}

// The picture's name for one sheet: "%d" replaced by its number.
std::string SheetPicture(const std::string& pattern, std::size_t sheet)
{
    std::string name = pattern;
    const std::size_t at = name.find("%d");
    return name.replace(at, 2, std::to_string(sheet));
}

} // namespace

bool WriteContactSheet(const CSheetRenderer& renderer, const PreviewRequest& request, std::size_t* sheets, std::string* error)
{
    std::vector<Side> sides;
    for (std::size_t page = 0; page < renderer.PageCount(); ++page) {
        Side side{page, request.twoSided ? page / 2 + 1 : page + 1, request.twoSided && page % 2 == 1, 0, 0, {}};
        if (!renderer.PageSize(page, &side.width, &side.height, &side.reason))
            side.width = side.height = 0;
        sides.push_back(std::move(side));
    }
    *sheets = sides.empty() ? 0 : sides.back().sheet;
    if (sides.empty()) {
        *error = "the job has no sheets to draw";
        return false;
    }
    if (request.picture.find("%d") == std::string::npos)
        return DrawPicture(renderer, sides, request.twoSided, request.picture, error);
    for (std::size_t sheet = 1; sheet <= *sheets; ++sheet) {
        std::vector<Side> ofSheet;
        std::copy_if(sides.begin(), sides.end(), std::back_inserter(ofSheet), [&](const Side& side) { return side.sheet == sheet; });
        if (!DrawPicture(renderer, ofSheet, request.twoSided, SheetPicture(request.picture, sheet), error))
            return false;
    }
    return true;
}
