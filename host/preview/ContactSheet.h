#pragma once
// The picture of a processed job: every side of every sheet, drawn small in a grid with its sheet
// number (front and back for a two-sided job) and a thin frame at the paper's edge. A side the
// renderer cannot draw is a grey box saying so.
#include <cstddef>
#include <string>

#include "host/preview/SheetRenderer.h"

// The grid, in pixels: sides drawn at kPreviewDpi, kPreviewMargin around and between cells, a
// label band of kPreviewLabel above each side; cells as large as the largest side.
inline constexpr double kPreviewDpi = 36.0;
inline constexpr int kPreviewMargin = 16;
inline constexpr int kPreviewLabel = 20;
// Sides per row: two sheets of two sides, or four one-sided sheets.
inline constexpr std::size_t kPreviewColumns = 4;

struct PreviewRequest {
    std::string picture;  // the PNG; with "%d" one PNG per sheet, numbered from 1
    bool twoSided = false;  // pages pair up as front and back of a sheet
};

// Draws the renderer's pages; *sheets receives the sheets drawn. The PNG appears whole or not at
// all. False with *error when a picture cannot be written.
bool WriteContactSheet(const CSheetRenderer& renderer, const PreviewRequest& request, std::size_t* sheets, std::string* error);
