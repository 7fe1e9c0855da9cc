#pragma once
// The picture of a processed job: every side of every sheet, drawn small in a grid with its sheet
// number (front and back for a two-sided job) and a thin frame at the paper's edge. A side the
// renderer cannot draw, or of a size no picture can hold, is a grey box saying so.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The grid, in pixels: sides drawn at kPreviewDpi, kPreviewMargin around and between cells, a
// label band of kPreviewLabel above each side; cells as large as the largest side.
inline constexpr double kPreviewDpi = 36.0;
inline constexpr int kPreviewMargin = 16;
inline constexpr int kPreviewLabel = 20;
// Sides per row: two sheets of two sides, or four one-sided sheets.
inline constexpr std::size_t kPreviewColumns = 4;

struct PreviewSide {
    double width = 0;     // 1/96 inch
    double height = 0;
    std::string picture;  // the side drawn at kPreviewDpi (a PNG); empty when it is not
    std::string reason;   // why it is not
};

struct PreviewRequest {
    std::string picture;    // the PNG; with "%d" one PNG per sheet, numbered from 1
    bool twoSided = false;  // sides pair up as front and back of a sheet
    // Why a picture must not be written under a name; empty when it may. None: every name may.
    std::function<std::string(const std::string& name)> refuse;
};

// Whether a side of that size (1/96 inch) can be drawn into a preview; *reason says why not.
bool PreviewableSide(double width, double height, std::string* reason);

// Draws the sides; *sheets receives the sheets drawn. Each PNG appears whole or not at all, and
// none is written when a name is refused. False with *error when a picture cannot be written.
bool WriteContactSheet(const std::vector<PreviewSide>& sides, const PreviewRequest& request, std::size_t* sheets, std::string* error);
