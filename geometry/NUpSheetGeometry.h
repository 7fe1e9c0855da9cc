#pragma once
// Where the cells of an N-up sheet lie and how far the pages shrink into them. Each cell is the
// sheet scaled down, imageable area and margins alike, so that the cells touch, the first cell's
// imageable area starts at the sheet's imageable origin and the last one's ends at the sheet's
// imageable end. Lengths in 1/96 inch, single precision as the page markup carries them.
#include <array>
#include <vector>

#include "geometry/NUpGrid.h"

// A paper's size and imageable area.
struct NUpArea {
    float width = 0, height = 0;
    float originX = 0, originY = 0;
    float extentX = 0, extentY = 0;
};

// The printable extent of the logical page's paper in portrait and in landscape orientation.
struct NUpPageExtents {
    float portraitWidth = 0, portraitHeight = 0;
    float landscapeWidth = 0, landscapeHeight = 0;
};

struct NUpSheetGeometry {
    std::int32_t columns = 1, rows = 1;
    float cellWidth = 0, cellHeight = 0;  // the cell pitch
    float originX = 0, originY = 0;       // the sheet's imageable origin
    float shiftX = 0, shiftY = 0;         // the scaled half margin taken off the origin
    float scale = 1;
    std::vector<std::array<float, 3>> horizontal;  // border lines: x1, y, x2
    std::vector<std::array<float, 3>> vertical;    // x, y1, y2
};

// The cells of grid on sheet, a portrait-class sheet or not; the scale makes the page fit its
// cell upright or turned, whichever the grid gives it; with borderLines, a line between every two
// rows and columns spanning the sheet's imageable extent. An empty extent gives cells of no size.
NUpSheetGeometry ComputeNUpSheetGeometry(const NUpGrid& grid, const NUpArea& sheet, bool sheetPortrait,
                                         const NUpPageExtents& page, bool borderLines);
