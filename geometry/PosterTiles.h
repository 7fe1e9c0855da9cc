#pragma once
// Poster printing: one logical page enlarged over a square grid of sheets. The grid, the order of
// the tiles (left to right, then down), and for each tile the transform and the piece of the page
// it shows. Lengths in 1/96 inch.
#include <cstdint>

#include "platform/gdiplus/Matrix.h"

struct PosterGrid {
    std::int32_t side = 1;  // columns = rows = side
    std::int32_t Tiles() const { return side * side; }
    // How many times the page is enlarged.
    float Enlargement() const { return static_cast<float>(side); }
};

// The grid of a poster of sheetsPerPage sheets: 2 × 2 for 4, 3 × 3 for 9, 4 × 4 for 16, 5 × 5 for
// 25. Another count takes the smallest of these grids that holds it (1 stays one sheet, 6 gives
// 3 × 3) and a count above 25 takes 5 × 5, so that no tile repeats another and none is left out.
PosterGrid ChoosePosterGrid(std::int32_t sheetsPerPage);

struct PosterTile {
    std::int32_t column = 0;
    std::int32_t row = 0;
    friend bool operator==(const PosterTile&, const PosterTile&) = default;
};

// The tile at index, left to right, then down; (0, 0) for an index the grid does not hold.
PosterTile PosterTileAt(const PosterGrid& grid, std::int32_t index);

// The imageable area of the logical page: origin and extent.
struct PosterArea {
    float originX = 0, originY = 0, extentWidth = 0, extentHeight = 0;
};

// What one tile prints: the page enlarged about its imageable origin and moved so that the piece
// (x1, y1)–(x2, y2) of the page's imageable area fills the whole imageable area of the tile.
struct PosterTilePlacement {
    Gdiplus::Matrix matrix;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // the piece, in the logical page's coordinates
};

PosterTilePlacement PlacePosterTile(const PosterGrid& grid, PosterTile tile, const PosterArea& area);
