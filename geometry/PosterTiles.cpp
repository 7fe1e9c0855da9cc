/*
 * Chooses the square grid of a poster and, for each tile, the GDI+ matrix and the piece of the
 * page that tile prints. ChoosePosterGrid gives the side, PosterTileAt turns an index into a
 * column and a row, and PlacePosterTile uses both.
 */
#include "geometry/PosterTiles.h"

PosterGrid ChoosePosterGrid(std::int32_t sheetsPerPage)
{
    constexpr std::int32_t kLargestSide = 5;
    PosterGrid grid;
    // Grows the side from 1 until side² holds the count or the side is 5. For 6, 2² = 4 is too
    // few, so the side stops at 3. Zero or a negative count keeps 1.
    while (grid.side < kLargestSide && grid.Tiles() < sheetsPerPage)
        ++grid.side;
    return grid;
}

PosterTile PosterTileAt(const PosterGrid& grid, std::int32_t index)
{
    if (index < 0 || index >= grid.Tiles())
        return {};
    // With side 3, index 5 gives column 2, row 1.
    return {index % grid.side, index / grid.side};
}

PosterTilePlacement PlacePosterTile(const PosterGrid& grid, PosterTile tile, const PosterArea& area)
{
    const float k = grid.Enlargement();
    PosterTilePlacement placement;
    Gdiplus::Matrix& m = placement.matrix;
    m.Scale(k, k, Gdiplus::MatrixOrderAppend);
    // Enlarged about the imageable origin, which stays where it was.
    Gdiplus::PointF origin{area.originX, area.originY};
    // Scale first, then translate back by how far the origin moved. With origin (10, 20) and k =
    // 2, the origin goes to (20, 40), and the translation of (-10, -20) puts it back.
    m.TransformPoints(&origin);
    m.Translate(area.originX - origin.X, area.originY - origin.Y, Gdiplus::MatrixOrderAppend);
    m.Translate(-static_cast<float>(tile.column) * area.extentWidth, -static_cast<float>(tile.row) * area.extentHeight,
                Gdiplus::MatrixOrderAppend);
    // The piece is extent / k wide. For column 1 of a 2 × 2 grid, extent 600 and origin 10, x1 =
    // 310 and x2 = 610.
    placement.x1 = area.originX + static_cast<float>(tile.column) * area.extentWidth / k;
    placement.y1 = area.originY + static_cast<float>(tile.row) * area.extentHeight / k;
    placement.x2 = placement.x1 + area.extentWidth / k;
    placement.y2 = placement.y1 + area.extentHeight / k;
    return placement;
}
