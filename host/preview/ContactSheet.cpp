/*
 * Draws a job's sheet sides, already rendered to PNG at the preview resolution, into one or more
 * grid pictures, with a label over each cell and a frame at the paper's edge. WriteContactSheet
 * numbers the sides into sheets and groups them into one picture, or into one picture per sheet.
 * It asks the caller's refuse hook about every name first. DrawPicture then sizes a grid from the
 * largest cell, places each side through DrawSide, and writes the PNG through a temporary file.
 * PreviewableSide sets the size limits that the cell sizing here also uses.
 */
#include "host/preview/ContactSheet.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdio>

#include "host/runner/OutputFile.h"

namespace {

// Pixels per 1/96 inch at the preview resolution: 36/96 = 0.375, so an 816-wide Letter side
// becomes a 306-pixel cell.
constexpr double kScale = kPreviewDpi / 96.0;
// A side of no usable size is drawn as large as a Letter or A4 page.
constexpr double kFallbackWidth = 816.0, kFallbackHeight = 1123.0;
// The largest side of an image cairo makes.
constexpr double kMaxPictureSide = 32767;
// The largest side drawn, in pixels: two of them, a sheet's front and back, fit one picture.
constexpr double kMaxSidePixels = 16000;

// One cell of the grid; drawn points into the caller's vector of sides, which must outlive every
// Side made from it.
struct Side {
    const PreviewSide* drawn;
    std::size_t sheet;  // from 1
    bool back;
};

// For example "Sheet 3 back" for a two-sided job, or just "Sheet 3" for a one-sided one.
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

// PreviewableSide's test with its reason thrown away; a side failing it gets the fallback cell
// size instead of its own.
bool Usable(const PreviewSide& side)
{
    std::string ignored;
    return PreviewableSide(side.width, side.height, &ignored);
}

// The side's cell size in pixels.
double CellWidth(const PreviewSide& side) { return std::round((Usable(side) ? side.width : kFallbackWidth) * kScale); }
double CellHeight(const PreviewSide& side) { return std::round((Usable(side) ? side.height : kFallbackHeight) * kScale); }

// One side in its cell at (x, y): the paper with the page on it and a frame at its edge, or a
// grey box with the reason it is not drawn.
void DrawSide(cairo_surface_t* surface, const Side& side, bool twoSided, double x, double y)
{
    // Each side gets a context of its own, so no source, path or font setting carries over from
    // one side to the next; the label at y - 6 sits in the label band above the cell.
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    DrawText(cr, x, y - 6, Label(side, twoSided));
    const double width = CellWidth(*side.drawn), height = CellHeight(*side.drawn);
    std::string reason = side.drawn->reason;
    cairo_surface_t* page = nullptr;
    // The PNG is placed at the cell's origin without scaling, so it must be drawn at the same
    // kPreviewDpi the cell is sized by; a PNG that fails to load shows cairo's status text instead
    // of the side's own reason.
    if (!side.drawn->picture.empty()) {
        page = cairo_image_surface_create_from_png(side.drawn->picture.c_str());
        if (cairo_surface_status(page) != CAIRO_STATUS_SUCCESS) {
            reason = cairo_status_to_string(cairo_surface_status(page));
            cairo_surface_destroy(page);
            page = nullptr;
        }
    }
    if (page) {
        cairo_rectangle(cr, x, y, width, height);
        cairo_set_source_rgb(cr, 1, 1, 1);
        // White first, kept as the path, so any transparent part of the picture shows as paper.
        cairo_fill_preserve(cr);
        cairo_set_source_surface(cr, page, x, y);
        cairo_fill(cr);
        cairo_surface_destroy(page);
    } else {
        cairo_rectangle(cr, x, y, width, height);
        cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        DrawText(cr, x + 6, y + 18, "cannot be drawn:");
        // Only the first 40 characters are shown, one line inside the grey box.
        DrawText(cr, x + 6, y + 34, reason.substr(0, 40));
    }
    // Inset by half a pixel so that the 1-pixel line covers whole pixels inside the cell instead
    // of straddling its edge.
    cairo_rectangle(cr, x + 0.5, y + 0.5, width - 1, height - 1);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_destroy(cr);
}

// Writes the surface to path as the job's output is written: whole under its name, or not at all.
bool WritePng(cairo_surface_t* surface, const std::string& path, std::string* error)
{
    // The PNG goes to the temporary path; only Commit puts it under its name, and Discard leaves
    // nothing behind.
    COutputFile output;
    if (!output.Create(path, error))
        return false;
    const cairo_status_t status = cairo_surface_write_to_png(surface, output.TemporaryPath().c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        *error = "cannot write the picture '" + path + "': " + cairo_status_to_string(status);
        output.Discard();
        return false;
    }
    return output.Commit(error);
}

// One picture of the sides given, in rows of kPreviewColumns.
bool DrawPicture(const std::vector<Side>& sides, bool twoSided, const std::string& path, std::string* error)
{
    // Every cell is as large as the largest side in this picture, so sides of different sizes
    // still line up in the grid.
    double cellWidth = 0, cellHeight = 0;
    for (const Side& side : sides) {
        cellWidth = std::max(cellWidth, CellWidth(*side.drawn));
        cellHeight = std::max(cellHeight, CellHeight(*side.drawn));
    }
    // Example: 6 one-sided Letter sides give 4 columns and 2 rows of 306 x 396 cells, a picture 16
    // + 4 x 322 = 1304 wide and 16 + 2 x 432 = 880 high.
    const std::size_t columns = std::max<std::size_t>(1, std::min(kPreviewColumns, sides.size()));
    const std::size_t rows = (sides.size() + columns - 1) / columns;
    // Reckoned in floating point: many sheets make a size no int holds.
    const double width = kPreviewMargin + static_cast<double>(columns) * (cellWidth + kPreviewMargin);
    const double height = kPreviewMargin + static_cast<double>(rows) * (kPreviewLabel + cellHeight + kPreviewMargin);
    if (height > kMaxPictureSide || width > kMaxPictureSide) {
        *error = "the sheets are too many for one picture: name it with %d for one picture per sheet";
        return false;
    }
    // RGB24 has no alpha; the grey paint below covers the whole picture before any side is drawn.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width), static_cast<int>(height));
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
        // y is the cell's top, below its row's label band; DrawSide writes the label into that
        // band.
        const double y = kPreviewMargin + kPreviewLabel + static_cast<double>(i / columns) * (kPreviewLabel + cellHeight + kPreviewMargin);
        DrawSide(surface, sides[i], twoSided, x, y);
    }
    const bool written = WritePng(surface, path, error);
    cairo_surface_destroy(surface);
    return written;
}

// The picture's name for one sheet: "%d" replaced by its number.
std::string SheetPicture(const std::string& pattern, std::size_t sheet)
{
    std::string name = pattern;
    // Only the first "%d" is replaced; this is called only for patterns that hold one.
    const std::size_t at = name.find("%d");
    return name.replace(at, 2, std::to_string(sheet));
}

std::string Inches(double length)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", length / 96);
    return text;
}

} // namespace

bool PreviewableSide(double width, double height, std::string* reason)
{
    // Scaled sides must be 1 to 16000 pixels, about 2.67 to 42,667 in 1/96 inch; NaN and
    // non-positive sides fail the "> 0" test and read as having no size.
    const auto fits = [](double length) { return std::isfinite(length) && length * kScale >= 1 && length * kScale <= kMaxSidePixels; };
    if (fits(width) && fits(height))
        return true;
    *reason = width > 0 && height > 0 ? Inches(width) + " x " + Inches(height) + " in, too " +
                                            (width * kScale < 1 || height * kScale < 1 ? "small" : "large")
                                      : "the page has no size";
    return false;
}

bool WriteContactSheet(const std::vector<PreviewSide>& drawn, const PreviewRequest& request, std::size_t* sheets, std::string* error)
{
    // Two-sided sides pair off in order: 5 sides give sheets 1, 1, 2, 2, 3, every odd position is
    // a back, and *sheets becomes 3.
    std::vector<Side> sides;
    for (std::size_t i = 0; i < drawn.size(); ++i)
        sides.push_back({&drawn[i], request.twoSided ? i / 2 + 1 : i + 1, request.twoSided && i % 2 == 1});
    *sheets = sides.empty() ? 0 : sides.back().sheet;
    if (sides.empty()) {
        *error = "the job has no sheets to draw";
        return false;
    }
    std::vector<std::pair<std::string, std::vector<Side>>> pictures;
    // Without "%d" all sides go into one picture; with it, each sheet gets a picture of its own
    // sides.
    if (request.picture.find("%d") == std::string::npos) {
        pictures.emplace_back(request.picture, sides);
    } else {
        for (std::size_t sheet = 1; sheet <= *sheets; ++sheet) {
            pictures.emplace_back(SheetPicture(request.picture, sheet), std::vector<Side>());
            std::copy_if(sides.begin(), sides.end(), std::back_inserter(pictures.back().second),
                         [&](const Side& side) { return side.sheet == sheet; });
        }
    }
    // Every name is judged before any picture is written.
    for (const auto& [name, ofPicture] : pictures) {
        if (const std::string why = request.refuse ? request.refuse(name) : std::string(); !why.empty()) {
            *error = "the picture '" + name + "' " + why;
            return false;
        }
    }
    // A picture that fails part way leaves the pictures before it written.
    for (const auto& [name, ofPicture] : pictures)
        if (!DrawPicture(ofPicture, request.twoSided, name, error))
            return false;
    return true;
}
