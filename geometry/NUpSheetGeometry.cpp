#include "geometry/NUpSheetGeometry.h"

#include <algorithm>

namespace {

// a / b, or 0 where b is not positive (a paper without size shrinks nothing into nothing).
float Ratio(float a, float b) { return b > 0 ? a / b : 0; }

}  // namespace

NUpSheetGeometry ComputeNUpSheetGeometry(const NUpGrid& grid, const NUpArea& sheet, bool sheetPortrait,
                                         const NUpPageExtents& page, bool borderLines)
{
    NUpSheetGeometry g;
    g.columns = std::max(grid.columns, 1);
    g.rows = std::max(grid.rows, 1);
    const float dx = static_cast<float>(g.columns - 1) * sheet.width + sheet.extentX;
    const float dy = static_cast<float>(g.rows - 1) * sheet.height + sheet.extentY;
    g.cellWidth = Ratio(sheet.extentX * sheet.width, dx);
    g.cellHeight = Ratio(sheet.extentY * sheet.height, dy);
    g.originX = sheet.originX;
    g.originY = sheet.originY;
    g.shiftX = Ratio((sheet.width - sheet.extentX) * sheet.extentX, 2 * dx);
    g.shiftY = Ratio((sheet.height - sheet.extentY) * sheet.extentY, 2 * dy);
    const float cellExtentX = Ratio(sheet.extentX * sheet.extentX, dx);
    const float cellExtentY = Ratio(sheet.extentY * sheet.extentY, dy);

    // The page upright in its cell when the grid's cells have its shape, turned otherwise: an
    // ordinary grid on a portrait sheet holds portrait pages upright, a flipped one landscape pages.
    const bool portraitFirst = grid.flipsSheet != sheetPortrait;
    const float across = portraitFirst ? page.portraitWidth : page.landscapeWidth;
    const float down = portraitFirst ? page.portraitHeight : page.landscapeHeight;
    const float turnedAcross = portraitFirst ? page.landscapeHeight : page.portraitHeight;
    const float turnedDown = portraitFirst ? page.landscapeWidth : page.portraitWidth;
    g.scale = std::min({Ratio(cellExtentX, across), Ratio(cellExtentY, down), Ratio(cellExtentX, turnedAcross),
                        Ratio(cellExtentY, turnedDown)});

    if (borderLines) {
        for (std::int32_t i = 1; i < g.rows; ++i)
            g.horizontal.push_back({sheet.originX, static_cast<float>(i) * g.cellHeight + (sheet.originY - g.shiftY),
                                    sheet.originX + sheet.extentX});
        for (std::int32_t i = 1; i < g.columns; ++i)
            g.vertical.push_back({static_cast<float>(i) * g.cellWidth + (sheet.originX - g.shiftX), sheet.originY,
                                  sheet.originY + sheet.extentY});
    }
    return g;
}
