#pragma once
// The grids of N-up: how many columns and rows a sheet of n pages has, and whether the sheet is
// turned against the page (the paper of a portrait page lies landscape for 2, 6 and 8 pages, whose
// cells then have the page's own shape). One table holds every grid offered.
#include <cstdint>

struct NUpGridPreset {
    std::int32_t pagesPerSheet;
    std::int32_t columns;  // for a portrait-class page; a flipped grid has them swapped for a landscape one
    std::int32_t rows;
    bool flipsSheet;
};

inline constexpr NUpGridPreset kNUpGridPresets[] = {
    {1, 1, 1, false}, {2, 2, 1, true},  {4, 2, 2, false},  {6, 3, 2, true},
    {8, 4, 2, true},  {9, 3, 3, false}, {16, 4, 4, false}, {25, 5, 5, false},
};

struct NUpGrid {
    std::int32_t columns = 1;
    std::int32_t rows = 1;
    bool flipsSheet = false;
};

// The preset of pagesPerSheet, else the smallest that holds it; the largest for a count above all.
const NUpGridPreset& NUpGridPresetFor(std::int32_t pagesPerSheet);

// The grid of a sheet run whose first page is of portrait class or not. A booklet sheet holds two
// pages as 2-up does.
NUpGrid ChooseNUpGrid(std::int32_t pagesPerSheet, bool booklet, bool pagePortrait);
