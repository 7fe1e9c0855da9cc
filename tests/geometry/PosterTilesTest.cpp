// Poster tiles as numbers: the grid of each sheet count, the order of the tiles, and for each tile
// the piece of the page it shows and where that piece lands.
#include <gtest/gtest.h>

#include "geometry/PosterTiles.h"

namespace {

// Tolerance in the area's 1/96-inch units; the checks on corners mapped through the matrix allow
// twice this.
constexpr float kTolerance = 1e-3f;

// Copies the point, transforms it in place through the matrix and returns it, so a test can see
// where a tile's corner lands.
Gdiplus::PointF Apply(const Gdiplus::Matrix& m, float x, float y)
{
    Gdiplus::PointF point{x, y};
    m.TransformPoints(&point);
    return point;
}

// A count that is a square gets that side; any other count gets the next larger side. For example,
// 5 sheets give side 3 because 2×2=4 is too few and 3×3=9 holds them. Counts above 25 (26, 1000)
// stay at side 5. The tile count is side squared and the enlargement equals the side.
TEST(PosterGrid, SquareCountsHaveTheirGridAndOthersTheSmallestThatHoldsThem)
{
    struct Row {
        int sheets;
        int side;
    };
    const Row rows[] = {{1, 1},  {2, 2},  {3, 2},  {4, 2},  {5, 3},  {8, 3},  {9, 3},
                        {10, 4}, {16, 4}, {17, 5}, {24, 5}, {25, 5}, {26, 5}, {1000, 5}};
    for (const Row& row : rows) {
        const PosterGrid grid = ChoosePosterGrid(row.sheets);
        EXPECT_EQ(grid.side, row.side) << row.sheets;
        EXPECT_EQ(grid.Tiles(), row.side * row.side) << row.sheets;
        EXPECT_FLOAT_EQ(grid.Enlargement(), static_cast<float>(row.side)) << row.sheets;
    }
}

TEST(PosterGrid, TilesGoLeftToRightThenDown)
{
    // Tiles are {column, row}, and index = row × side + column: index 4 of a 3-grid is {1, 1}.
    const PosterGrid grid{3};
    const PosterTile expected[] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
    for (int index = 0; index < 9; ++index)
        EXPECT_EQ(PosterTileAt(grid, index), expected[index]) << index;
    // Indices outside 0..Tiles()-1, above or below, both fall back to the first tile.
    EXPECT_EQ(PosterTileAt(grid, 9), (PosterTile{0, 0}));
    EXPECT_EQ(PosterTileAt(grid, -1), (PosterTile{0, 0}));
}

// A4 with 5 mm margins, in 1/96 inch as the layout converts microns.
const PosterArea kA4FiveMillimetres{5000 / 264.58f, 5000 / 264.58f, 200000 / 264.58f, 287000 / 264.58f};

TEST(PosterTile, EachTileEnlargesItsPieceOntoTheWholeImageableArea)
{
    const PosterArea& a = kA4FiveMillimetres;
    struct Row {
        int side;
        PosterTile tile;
    };
    // These rows cover all four tiles of a 2-grid, an inner tile of a 3-grid and the last tile of
    // the largest grid.
    const Row rows[] = {{2, {0, 0}}, {2, {1, 0}}, {2, {0, 1}}, {2, {1, 1}}, {3, {2, 1}}, {5, {4, 4}}};
    for (const Row& row : rows) {
        const PosterGrid grid{row.side};
        const float k = static_cast<float>(row.side);
        const PosterTilePlacement p = PlacePosterTile(grid, row.tile, a);
        // Each piece is a 1/k share of the area. Tile {1, 0} of side 2 starts half the width to
        // the right of originX, at the area's top.
        const float pieceWidth = a.extentWidth / k, pieceHeight = a.extentHeight / k;
        EXPECT_NEAR(p.x1, a.originX + static_cast<float>(row.tile.column) * pieceWidth, kTolerance);
        EXPECT_NEAR(p.y1, a.originY + static_cast<float>(row.tile.row) * pieceHeight, kTolerance);
        EXPECT_NEAR(p.x2 - p.x1, pieceWidth, kTolerance);
        EXPECT_NEAR(p.y2 - p.y1, pieceHeight, kTolerance);
        // The piece's corners land on the imageable area's corners, enlarged k times.
        const Gdiplus::PointF topLeft = Apply(p.matrix, p.x1, p.y1);
        const Gdiplus::PointF bottomRight = Apply(p.matrix, p.x2, p.y2);
        EXPECT_NEAR(topLeft.X, a.originX, 2 * kTolerance) << row.side;
        EXPECT_NEAR(topLeft.Y, a.originY, 2 * kTolerance) << row.side;
        EXPECT_NEAR(bottomRight.X, a.originX + a.extentWidth, 2 * kTolerance) << row.side;
        EXPECT_NEAR(bottomRight.Y, a.originY + a.extentHeight, 2 * kTolerance) << row.side;
        // GetElements fills m11, m12, m21, m22, dx, dy. The zero m12 and m21 mean pure scaling by
        // k, with no turn or shear.
        float m[6];
        p.matrix.GetElements(m);
        EXPECT_FLOAT_EQ(m[0], k);
        EXPECT_FLOAT_EQ(m[3], k);
        EXPECT_FLOAT_EQ(m[1], 0);
        EXPECT_FLOAT_EQ(m[2], 0);
    }
}

TEST(PosterTile, TheTopRightQuarterOfA4IsTileOneZeroOfFour)
{
    // Index 1 of a 2-grid is column 1, row 0: the right half of the top row.
    const PosterTilePlacement p = PlacePosterTile(PosterGrid{2}, PosterTileAt(PosterGrid{2}, 1), kA4FiveMillimetres);
    // 5 mm = 18.90, half of 200 mm = 377.96, half of 287 mm = 542.36.
    EXPECT_NEAR(p.x1, 18.898f + 377.958f, 0.01f);
    EXPECT_NEAR(p.y1, 18.898f, 0.01f);
    EXPECT_NEAR(p.x2, 18.898f + 755.915f, 0.01f);
    EXPECT_NEAR(p.y2, 18.898f + 542.369f, 0.01f);
    float m[6];
    p.matrix.GetElements(m);
    // x' = 2x + 18.90 − 2·18.90 − 755.92; y' = 2y − 18.90.
    EXPECT_NEAR(m[4], -18.898f - 755.915f, 0.01f);
    EXPECT_NEAR(m[5], -18.898f, 0.01f);
}

TEST(PosterTile, NeighbouringTilesMeetWithoutGapOrOverlap)
{
    const PosterGrid grid{4};
    // The loop stops before the last tile, which has no right or lower neighbour. On a 4-grid it
    // compares 12 horizontal and 12 vertical edges.
    for (int index = 0; index + 1 < grid.Tiles(); ++index) {
        const PosterTile tile = PosterTileAt(grid, index);
        const PosterTilePlacement here = PlacePosterTile(grid, tile, kA4FiveMillimetres);
        if (tile.column + 1 < grid.side) {
            const PosterTilePlacement right = PlacePosterTile(grid, {tile.column + 1, tile.row}, kA4FiveMillimetres);
            EXPECT_NEAR(here.x2, right.x1, kTolerance) << index;
        }
        if (tile.row + 1 < grid.side) {
            const PosterTilePlacement below = PlacePosterTile(grid, {tile.column, tile.row + 1}, kA4FiveMillimetres);
            EXPECT_NEAR(here.y2, below.y1, kTolerance) << index;
        }
    }
}

}  // namespace
