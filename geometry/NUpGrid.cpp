#include "geometry/NUpGrid.h"

#include <iterator>
#include <utility>

const NUpGridPreset& NUpGridPresetFor(std::int32_t pagesPerSheet)
{
    // The table rises by count, so the first preset at least as large is the smallest: 3 pages
    // take the 2 × 2 grid of 4.
    for (const NUpGridPreset& preset : kNUpGridPresets)
        if (preset.pagesPerSheet >= pagesPerSheet)
            return preset;
    return kNUpGridPresets[std::size(kNUpGridPresets) - 1];
}

NUpGrid ChooseNUpGrid(std::int32_t pagesPerSheet, bool booklet, bool pagePortrait)
{
    const NUpGridPreset& preset = NUpGridPresetFor(booklet ? 2 : pagesPerSheet);
    NUpGrid grid{preset.columns, preset.rows, preset.flipsSheet};
    // A landscape page turns a flipped grid, so 6-up becomes 2 columns by 3 rows.
    if (preset.flipsSheet && !pagePortrait)
        std::swap(grid.columns, grid.rows);
    return grid;
}
