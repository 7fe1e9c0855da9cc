// N-up geometry as numbers: the grid of each page count, the orientation rules, the cell order of
// the four presentation directions, the cells, scale and border lines of a sheet, and the matrices
// that put a page into its cell or alone on its sheet.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/NUpCellMap.h"
#include "geometry/NUpGrid.h"
#include "geometry/NUpOrientation.h"
#include "geometry/NUpPlacement.h"
#include "geometry/NUpSheetGeometry.h"

namespace {

// A4 in 1/96 inch, with margins of 4.23 mm (16 units) all round, and without.
constexpr float kA4Width = 793.71f, kA4Height = 1122.53f;
// The fields are the paper's width and height, the imageable origin x and y, and the imageable
// extent x and y. The landscape area swaps width and height, and the margins stay 16.
const NUpArea kA4Portrait{kA4Width, kA4Height, 16, 16, kA4Width - 32, kA4Height - 32};
const NUpArea kA4Landscape{kA4Height, kA4Width, 16, 16, kA4Height - 32, kA4Width - 32};
const NUpArea kA4Borderless{kA4Width, kA4Height, 0, 0, kA4Width, kA4Height};
// These are the imageable extents of a page in portrait, then in landscape, both with 16-unit
// margins.
const NUpPageExtents kA4Extents{kA4Width - 32, kA4Height - 32, kA4Height - 32, kA4Width - 32};

Gdiplus::PointF Apply(const Gdiplus::Matrix& m, float x, float y)
{
    Gdiplus::PointF point{x, y};
    m.TransformPoints(&point);
    return point;
}

// Counts without a preset round up to the smallest grid that holds them: 3 gives 2×2, 5 gives the
// 6-up 3×2, 7 gives the 8-up 2×4, 10 gives 4×4, and 30 is capped at 5×5. Only the 2, 6 and 8
// grids, and the counts that map to them, flip the sheet. A booklet gives the 2-up grid whatever
// the count, as the 25-page booklet row shows.
TEST(NUpGrid, EachPageCountHasItsGridAndOthersTheSmallestThatHoldsThem)
{
    struct Row {
        int pages;
        bool booklet;
        bool pagePortrait;
        NUpGrid grid;
    };
    const Row rows[] = {
        {1, false, true, {1, 1, false}},  {2, false, true, {2, 1, true}},    {2, false, false, {1, 2, true}},
        {2, true, true, {2, 1, true}},    {25, true, false, {1, 2, true}},   {4, false, false, {2, 2, false}},
        {6, false, true, {3, 2, true}},   {6, false, false, {2, 3, true}},   {8, false, true, {4, 2, true}},
        {8, false, false, {2, 4, true}},  {9, false, true, {3, 3, false}},   {16, false, true, {4, 4, false}},
        {25, false, false, {5, 5, false}}, {3, false, true, {2, 2, false}},  {5, false, true, {3, 2, true}},
        {7, false, false, {2, 4, true}},  {10, false, true, {4, 4, false}},  {30, false, true, {5, 5, false}},
    };
    for (const Row& row : rows) {
        const NUpGrid grid = ChooseNUpGrid(row.pages, row.booklet, row.pagePortrait);
        EXPECT_EQ(grid.columns, row.grid.columns) << row.pages;
        EXPECT_EQ(grid.rows, row.grid.rows) << row.pages;
        EXPECT_EQ(grid.flipsSheet, row.grid.flipsSheet) << row.pages;
        // Whatever the count, the preset has at least as many cells as pages, up to the cap of 25.
        EXPECT_GE(NUpGridPresetFor(row.pages).columns * NUpGridPresetFor(row.pages).rows, std::min(row.pages, 25));
    }
    EXPECT_EQ(NUpGridPresetFor(30).pagesPerSheet, 25) << "the largest grid caps the count";
}

TEST(NUpOrientation, TurnsFollowTheSheetAndThePage)
{
    // Codes: 0 Landscape, 1 Portrait, 2 ReverseLandscape, 3 ReversePortrait.
    struct Row {
        const char* name;
        bool flipped;
        std::uint32_t sheet, page;
        bool landscapeRotation90;
        float angle;
    };
    const Row rows[] = {
        {"2-up portrait page on its landscape sheet", true, 0, 1, false, 0},
        {"2-up landscape page on a landscape sheet", true, 0, 0, false, -90},
        {"4-up landscape page on a portrait sheet", false, 1, 0, false, -90},
        {"4-up landscape page, LandscapeRotation 90", false, 1, 0, true, 90},
        {"4-up portrait page on a landscape sheet", false, 0, 1, false, 90},
        {"4-up ReversePortrait page on a Portrait sheet", false, 1, 3, false, 180},
        {"4-up ReverseLandscape page on a Portrait sheet", false, 1, 2, false, 90},
        {"4-up Portrait page on a ReversePortrait sheet", false, 3, 1, false, 180},
        {"4-up portrait page on a portrait sheet", false, 1, 1, false, 0},
    };
    for (const Row& row : rows) {
        // First the code decides whether the page turns, from whether the grid flips the sheet and
        // from the two orientation codes. The angle then depends on that decision, on whether the
        // page is portrait class (1 or 3), on whether the two differ only in reversal, and on
        // LandscapeRotation. For example, a 2-up portrait page on its flipped landscape sheet
        // stays at 0, while a landscape page on a portrait 4-up sheet turns −90, or +90 with
        // LandscapeRotation 90.
        const bool rotate = NUpRotates(row.flipped, row.sheet, row.page);
        const float angle =
            NUpCellAngle(rotate, PortraitClass(row.page), ReverseMismatch(row.sheet, row.page), row.landscapeRotation90);
        EXPECT_EQ(angle, row.angle) << row.name;
    }
    // FlippedOrientation swaps Portrait and Landscape, and ReversePortrait and ReverseLandscape.
    EXPECT_EQ(FlippedOrientation(1), 0u);
    EXPECT_EQ(FlippedOrientation(0), 1u);
    EXPECT_EQ(FlippedOrientation(3), 2u);
    EXPECT_EQ(FlippedOrientation(2), 3u);
}

// Cells are {column, row}. In direction 0 the columns advance first, then the rows. Direction 1
// fills columns top to bottom from the left, direction 2 runs right to left along each row, and
// direction 3 fills columns top to bottom from the right.
TEST(NUpCellMap, EachDirectionFillsTheGridInItsOrder)
{
    using Cells = std::vector<NUpCell>;
    struct Row {
        int columns, rows, direction;
        Cells order;
    };
    const Row rows[] = {
        {2, 2, 0, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {2, 2, 1, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        {2, 2, 2, {{1, 0}, {0, 0}, {1, 1}, {0, 1}}},
        {2, 2, 3, {{1, 0}, {1, 1}, {0, 0}, {0, 1}}},
        {3, 2, 0, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}},
        {3, 2, 1, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}},
        {3, 2, 2, {{2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 1}, {0, 1}}},
        {3, 2, 3, {{2, 0}, {2, 1}, {1, 0}, {1, 1}, {0, 0}, {0, 1}}},
    };
    for (const Row& row : rows) {
        const NUpCellMap map(row.columns, row.rows, row.direction);
        Cells order;
        for (int index = 0; index < row.columns * row.rows; ++index)
            order.push_back(map.At(index));
        EXPECT_EQ(order, row.order) << row.columns << "x" << row.rows << " direction " << row.direction;
        // Any index outside 0 to cells−1, above or below, gives a default cell.
        EXPECT_EQ(map.At(row.columns * row.rows), NUpCell{}) << "an index outside the grid";
        EXPECT_EQ(map.At(-1), NUpCell{});
    }
}

TEST(NUpSheetGeometry, CellsTouchAndSpanTheImageableArea)
{
    struct Row {
        const char* name;
        NUpGrid grid;
        NUpArea sheet;
    };
    const Row rows[] = {{"4-up", {2, 2, false}, kA4Portrait},
                        {"9-up", {3, 3, false}, kA4Portrait},
                        {"6-up", {2, 3, true}, kA4Portrait},
                        {"borderless 4-up", {2, 2, false}, kA4Borderless}};
    for (const Row& row : rows) {
        const NUpSheetGeometry g = ComputeNUpSheetGeometry(row.grid, row.sheet, true, kA4Extents, false);
        // Take 2 columns on kA4Portrait: scaleX is 761.71 / (793.71 + 761.71) ≈ 0.4897, so a cell
        // is about 388.7 wide. The two cells together, about 777.4, are wider than the 761.71
        // extent. The grid is therefore shifted left so that only the scaled imageable parts fit
        // between 16 and 777.71.
        const float scaleX = row.sheet.extentX / ((row.grid.columns - 1) * row.sheet.width + row.sheet.extentX);
        // The first cell's imageable area starts at the sheet's imageable origin, the last one's ends at its end.
        EXPECT_NEAR(g.originX - g.shiftX + row.sheet.originX * scaleX, row.sheet.originX, 1e-3) << row.name;
        const float lastEnd = g.originX - g.shiftX + (row.grid.columns - 1) * g.cellWidth +
                              (row.sheet.originX + row.sheet.extentX) * scaleX;
        // The last cell's scaled imageable area ends at the sheet's imageable end. For 2 columns
        // this is 8.16 + 388.69 + 777.71 × 0.4897 ≈ 777.71.
        EXPECT_NEAR(lastEnd, row.sheet.originX + row.sheet.extentX, 1e-2) << row.name;
        EXPECT_NEAR(g.cellWidth, row.sheet.width * scaleX, 1e-3) << row.name;
        EXPECT_TRUE(g.horizontal.empty() && g.vertical.empty()) << "no lines asked";
    }
    // With no margins, scaleX is 793.71 / (793.71 + 793.71) = 0.5. The cells are exactly half the
    // paper and no shift is needed.
    const NUpSheetGeometry borderless = ComputeNUpSheetGeometry({2, 2, false}, kA4Borderless, true, kA4Extents, false);
    EXPECT_FLOAT_EQ(borderless.cellWidth, kA4Width / 2);
    EXPECT_FLOAT_EQ(borderless.cellHeight, kA4Height / 2);
    EXPECT_EQ(borderless.shiftX, 0);
    EXPECT_EQ(borderless.shiftY, 0);
}

TEST(NUpSheetGeometry, NineUpLinesSpanExactlyTheImageableExtent)
{
    // Horizontal lines are {x from, y, x to} and vertical lines are {x, y from, y to}. A 3×3 grid
    // has two inner boundaries each way.
    const NUpSheetGeometry g = ComputeNUpSheetGeometry({3, 3, false}, kA4Portrait, true, kA4Extents, true);
    ASSERT_EQ(g.horizontal.size(), 2u);
    ASSERT_EQ(g.vertical.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(g.horizontal[i][0], 16.0f);
        EXPECT_EQ(g.horizontal[i][2], 16.0f + kA4Portrait.extentX);
        // Line i sits on the boundary after cell i, measured from the shifted grid origin that
        // starts at 16.
        EXPECT_NEAR(g.horizontal[i][1], 16 - g.shiftY + (i + 1) * g.cellHeight, 1e-3);
        EXPECT_EQ(g.vertical[i][1], 16.0f);
        EXPECT_EQ(g.vertical[i][2], 16.0f + kA4Portrait.extentY);
        EXPECT_NEAR(g.vertical[i][0], 16 - g.shiftX + (i + 1) * g.cellWidth, 1e-3);
    }
    // The lines lie inside the imageable area, one cell pitch apart.
    EXPECT_GT(g.vertical[0][0], 16.0f);
    EXPECT_LT(g.vertical[1][0], 16.0f + kA4Portrait.extentX);
    EXPECT_NEAR(g.vertical[1][0] - g.vertical[0][0], g.cellWidth, 1e-3);
}

TEST(NUpSheetGeometry, TheScaleIsTheSmallestOfTheFourRatios)
{
    // Extents of a page whose paper prints differently both ways round.
    const NUpPageExtents page{700, 1000, 1050, 650};
    const float pw = page.portraitWidth, ph = page.portraitHeight, lw = page.landscapeWidth, lh = page.landscapeHeight;
    struct Row {
        const char* name;
        NUpGrid grid;
        NUpArea sheet;
        bool sheetPortrait;
        float p1, p2, p3, p4;
    };
    const Row rows[] = {
        {"4-up on a portrait sheet", {2, 2, false}, kA4Portrait, true, pw, ph, lh, lw},
        {"4-up on a landscape sheet", {2, 2, false}, kA4Landscape, false, lw, lh, ph, pw},
        {"2-up on a portrait sheet", {1, 2, true}, kA4Portrait, true, lw, lh, ph, pw},
        {"2-up on a landscape sheet", {2, 1, true}, kA4Landscape, false, pw, ph, lh, lw},
    };
    for (const Row& row : rows) {
        const NUpSheetGeometry g = ComputeNUpSheetGeometry(row.grid, row.sheet, row.sheetPortrait, page, false);
        const float dx = (row.grid.columns - 1) * row.sheet.width + row.sheet.extentX;
        const float dy = (row.grid.rows - 1) * row.sheet.height + row.sheet.extentY;
        // cellX is the sheet's imageable width scaled by scaleX, which is the room one page's
        // imageable width gets. cellY is the same for height.
        const float cellX = row.sheet.extentX * row.sheet.extentX / dx, cellY = row.sheet.extentY * row.sheet.extentY / dy;
        // On a portrait 4-up sheet, cellX ≈ 761.71² / 1555.42 ≈ 373.0 and cellY ≈ 1090.53² /
        // 2213.06 ≈ 537.4. The ratios are 0.533, 0.537, 0.512 (537.4/1050) and 0.574, so the scale
        // is 0.512 and a page fits in its cell whether upright or turned. The flipped 2-up rows
        // pair the extents the other way round.
        EXPECT_NEAR(g.scale, std::min({cellX / row.p1, cellY / row.p2, cellX / row.p3, cellY / row.p4}), 1e-5) << row.name;
        EXPECT_GT(g.scale, 0.2f) << row.name;
        EXPECT_LT(g.scale, 1.0f) << row.name;
    }
    // A zero-sized area yields scale 0 instead of a division by zero.
    EXPECT_EQ(ComputeNUpSheetGeometry({2, 2, false}, NUpArea{}, true, page, true).scale, 0) << "a paper without size";
}

TEST(NUpPlacement, APageLandsCentredInItsCellWithinTheCell)
{
    const NUpSheetGeometry g = ComputeNUpSheetGeometry({2, 2, false}, kA4Portrait, true, kA4Extents, false);
    struct Row {
        NUpCell cell;
        float angle;
        float pageWidth, pageHeight;
    };
    // For the ±90 rows the page's own width and height are swapped, as a landscape page would give
    // them.
    const Row rows[] = {{{0, 0}, 0, kA4Width, kA4Height}, {{1, 1}, 0, kA4Width, kA4Height},
                        {{0, 1}, -90, kA4Height, kA4Width}, {{1, 0}, 90, kA4Height, kA4Width},
                        {{1, 0}, 180, kA4Width, kA4Height}};
    for (const Row& row : rows) {
        const Gdiplus::Matrix m = NUpCellMatrix(g, row.cell, row.angle, row.pageWidth, row.pageHeight);
        const Gdiplus::PointF centre = Apply(m, row.pageWidth / 2, row.pageHeight / 2);
        const float cellLeft = g.originX - g.shiftX + row.cell.column * g.cellWidth;
        const float cellTop = g.originY - g.shiftY + row.cell.row * g.cellHeight;
        EXPECT_NEAR(centre.X, cellLeft + g.cellWidth / 2, 1e-2) << row.angle;
        EXPECT_NEAR(centre.Y, cellTop + g.cellHeight / 2, 1e-2) << row.angle;
        // Both opposite corners of the page, once mapped, stay within half a unit of the cell.
        // Together with the centred midpoint, this shows the scaled page fits inside the cell at
        // every angle.
        for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {row.pageWidth, row.pageHeight}}) {
            const Gdiplus::PointF corner = Apply(m, x, y);
            EXPECT_GE(corner.X, cellLeft - 0.5f);
            EXPECT_LE(corner.X, cellLeft + g.cellWidth + 0.5f);
            EXPECT_GE(corner.Y, cellTop - 0.5f);
            EXPECT_LE(corner.Y, cellTop + g.cellHeight + 0.5f);
        }
    }
    // The page's top-left corner: upright at the cell's top left, turned −90° at its bottom left.
    const Gdiplus::Matrix upright = NUpCellMatrix(g, {0, 0}, 0, kA4Width, kA4Height);
    const Gdiplus::Matrix turned = NUpCellMatrix(g, {0, 0}, -90, kA4Height, kA4Width);
    // The −90° turn carries the page's origin to the bottom of the cell, whereas an upright page
    // keeps it at the top.
    EXPECT_LT(Apply(upright, 0, 0).Y, g.cellHeight / 4);
    EXPECT_GT(Apply(turned, 0, 0).Y, g.cellHeight * 3 / 4);
}

TEST(NUpPlacement, APageAloneOnItsSheetIsTurnedToItAndCentred)
{
    struct Row {
        bool sheetPortrait, pagePortrait, landscapeRotation90;
        // This is the second matrix element, so exact values −1, 0 and 1 also show that the page
        // is not scaled.
        float m12;  // sin of the turn: -1 for −90°, 1 for +90°, 0 for none
    };
    // The page turns only when its orientation differs from the sheet's. LandscapeRotation 90
    // reverses the direction: a landscape page on a portrait sheet turns −90 by default and +90
    // with it, and the landscape-sheet rows show the mirror image.
    const Row rows[] = {{true, true, false, 0}, {true, false, false, -1}, {true, false, true, 1},
                        {false, true, false, 1}, {false, true, true, -1}, {false, false, false, 0}};
    for (const Row& row : rows) {
        const float pageWidth = row.pagePortrait ? kA4Width : kA4Height, pageHeight = row.pagePortrait ? kA4Height : kA4Width;
        const float sheetWidth = row.sheetPortrait ? kA4Width : kA4Height, sheetHeight = row.sheetPortrait ? kA4Height : kA4Width;
        const Gdiplus::Matrix m = OnePagePerSheetMatrix(row.sheetPortrait, row.pagePortrait, row.landscapeRotation90,
                                                        pageWidth, pageHeight, sheetWidth, sheetHeight);
        float e[6];
        m.GetElements(e);
        EXPECT_EQ(e[1], row.m12);
        EXPECT_EQ(std::fabs(e[0]) + std::fabs(e[1]), 1.0f) << "not scaled";
        const Gdiplus::PointF centre = Apply(m, pageWidth / 2, pageHeight / 2);
        // The page's centre maps to the sheet's centre, so a turned page is centred on its sheet.
        EXPECT_NEAR(centre.X, sheetWidth / 2, 1e-3);
        EXPECT_NEAR(centre.Y, sheetHeight / 2, 1e-3);
    }
}

}  // namespace
