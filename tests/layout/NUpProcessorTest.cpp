// The N-up processor over a run of pages, as the planning and transform visits drive it: the
// sheet it takes from the first page, where every page goes, and the border of the sheet.
#include <gtest/gtest.h>

#include <cmath>

#include "layout/NUpProcessor.h"

namespace {

// These use the same orientation codes as the geometry tests.
constexpr std::uint32_t kLandscape = 0, kPortrait = 1, kReversePortrait = 3;

// A4 with margins of 4.23 mm, in the orientation given; margins none for a borderless printer.
SheetRecord A4(std::uint32_t orientation, std::int32_t margin = 4230)
{
    SheetRecord record;
    record.media.mediaName = "ISOA4";
    // Sizes are in thousandths of a millimetre, so 210000 is 210 mm. The code divides by 264.58,
    // about 25400/96, to turn these into 1/96 inch.
    record.media.width = 210000;
    record.media.height = 297000;
    record.media.orientation = orientation;
    // ReversePortrait counts as portrait, so both codes 1 and 3 give the 210 × 297 mm area.
    const bool portrait = orientation == 1 || orientation == 3;
    const std::int32_t width = portrait ? 210000 : 297000, height = portrait ? 297000 : 210000;
    record.imageable = {width, height, margin, margin, width - 2 * margin, height - 2 * margin};
    return record;
}

// The printer: A4's imageable area in the orientation asked for, with margin; or nothing.
ImageableAreaQuery Printer(bool available, std::int32_t margin = 4230)
{
    // The query ignores the media's name and size and uses only its orientation. Returning false
    // is what the processor sees when no print capabilities are available.
    return [=](const PageMediaSizeRecord& media, ImageableSizeRecord* area) {
        if (!available)
            return false;
        *area = A4(media.orientation, margin).imageable;
        return true;
    };
}

struct Placed {
    std::vector<Gdiplus::Matrix> matrices;
    std::vector<SheetBorder> borders;  // the border handed on with each page
};

// The planning and transform visits of pages, one after the other.
Placed PlacePages(NUpProcessor& processor, const std::vector<SheetRecord>& pages, const ImageableAreaQuery& query)
{
    Placed placed;
    for (const SheetRecord& page : pages) {
        processor.PlanPage(page, query);
        // PlanPage must run before Border and CellIndex are read, and PlaceNextPage comes after
        // them. A border is recorded only for a page that starts a sheet, where the cell index is
        // 0; every other page gets an empty SheetBorder.
        placed.borders.push_back(processor.CellIndex() == 0 ? processor.Border() : SheetBorder());
        placed.matrices.push_back(processor.PlaceNextPage());
    }
    return placed;
}

// The processor is returned and stored by value, as in the Row array below. The direction and
// border integers are cast straight to their enums, in the same numbering the geometry tests use.
NUpProcessor Processor(std::int32_t pages, std::int32_t direction = 0, std::int32_t border = 1, bool booklet = false,
                       bool landscapeRotation90 = false)
{
    NUpProcessor processor;
    processor.TakeSettings(NUpSettings{FeatureState::Job, pages, static_cast<PresentationDirection>(direction),
                                       static_cast<BorderLine>(border), 0},
                           booklet);
    processor.SetLandscapeRotation90(landscapeRotation90);
    return processor;
}

std::array<float, 6> Elements(const Gdiplus::Matrix& m)
{
    std::array<float, 6> e{};
    m.GetElements(e.data());
    return e;
}

// The cell the centre of a page of width × height lands in.
NUpCell CellOfCentre(const NUpProcessor& processor, const Gdiplus::Matrix& m, float width, float height)
{
    Gdiplus::PointF centre{width / 2, height / 2};
    m.TransformPoints(&centre);
    const NUpSheetGeometry& g = processor.Geometry();
    // This inverts the geometry: the index is the floor of the offset from the shifted grid origin
    // divided by the cell pitch.
    return {static_cast<std::int32_t>(std::floor((centre.X - (g.originX - g.shiftX)) / g.cellWidth)),
            static_cast<std::int32_t>(std::floor((centre.Y - (g.originY - g.shiftY)) / g.cellHeight))};
}

// This is A4 in 1/96 inch, about 793.7 × 1122.6, which agrees with the geometry tests' sizes.
constexpr float kA4Width = 210000 / 264.58f, kA4Height = 297000 / 264.58f;

TEST(NUpProcessor, TwoUpOfAPortraitPageTakesTheSamePaperInLandscapeWithTwoCellsAcross)
{
    NUpProcessor processor = Processor(2);
    // Only the first page decides the sheet. The later landscape page is placed on the landscape
    // sheet already chosen and is turned to fit.
    const Placed placed = PlacePages(processor, {A4(kPortrait), A4(kPortrait), A4(kLandscape)}, Printer(true));
    EXPECT_EQ(processor.Sheet().media.orientation, kLandscape);
    EXPECT_EQ(processor.Sheet().media.mediaName, "ISOA4");
    EXPECT_EQ(processor.Sheet().imageable, A4(kLandscape).imageable) << "the printer's area of the turned paper";
    EXPECT_EQ(processor.Geometry().columns, 2);
    EXPECT_EQ(processor.Geometry().rows, 1);
    EXPECT_EQ(CellOfCentre(processor, placed.matrices[0], kA4Width, kA4Height), (NUpCell{0, 0}));
    EXPECT_EQ(CellOfCentre(processor, placed.matrices[1], kA4Width, kA4Height), (NUpCell{1, 0}));
    EXPECT_EQ(Elements(placed.matrices[0])[1], 0) << "a portrait page stands upright in its cell";
    const auto turned = Elements(placed.matrices[2]);
    EXPECT_EQ(turned[0], 0) << "a later landscape page is turned into its cell";
    // A 90° turn moves the scale from the first matrix element to the second, with the same size
    // at the same scale.
    EXPECT_FLOAT_EQ(std::fabs(turned[1]), Elements(placed.matrices[0])[0]);
}

TEST(NUpProcessor, PagesTurnAsTheirOrientationAsksAtTheSameScale)
{
    struct Row {
        const char* name;
        bool landscapeRotation90;
        std::uint32_t third;  // the third page's orientation
        // The four elements are divided by the first page's scale. For example, {0, −1, 1, 0} is a
        // −90° turn at the scale shared by all pages on the sheet.
        std::array<float, 4> sign;  // m11, m12, m21, m22 of the third page, in units of the scale
    };
    const Row rows[] = {
        {"a landscape page turned -90°", false, kLandscape, {0, -1, 1, 0}},
        {"a landscape page turned +90° with LandscapeRotation 90", true, kLandscape, {0, 1, -1, 0}},
        {"a ReversePortrait page turned 180°", false, kReversePortrait, {-1, 0, 0, -1}},
        {"a portrait page upright", false, kPortrait, {1, 0, 0, 1}},
    };
    for (const Row& row : rows) {
        NUpProcessor processor = Processor(4, 0, 1, false, row.landscapeRotation90);
        const Placed placed = PlacePages(processor, {A4(kPortrait), A4(kPortrait), A4(row.third)}, Printer(true));
        EXPECT_EQ(processor.Sheet().media.orientation, kPortrait) << "4-up keeps the orientation";
        const float scale = Elements(placed.matrices[0])[0];
        EXPECT_GT(scale, 0.45f);
        EXPECT_LT(scale, 0.5f);
        const auto third = Elements(placed.matrices[2]);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(third[i], row.sign[i] * scale, 1e-5) << row.name << " element " << i;
        const bool turned = row.third == kLandscape;
        // Cells fill across, then down, so the third of four cells is column 0, row 1. A turned
        // page's own width and height are swapped before its centre is taken.
        EXPECT_EQ(CellOfCentre(processor, placed.matrices[2], turned ? kA4Height : kA4Width, turned ? kA4Width : kA4Height),
                  (NUpCell{0, 1}))
            << row.name;
    }
}

TEST(NUpProcessor, EachPresentationDirectionFillsItsCellsInOrder)
{
    using Cells = std::vector<NUpCell>;
    const Cells orders[] = {{{0, 0}, {1, 0}, {0, 1}, {1, 1}},
                            {{0, 0}, {0, 1}, {1, 0}, {1, 1}},
                            {{1, 0}, {0, 0}, {1, 1}, {0, 1}},
                            {{1, 0}, {1, 1}, {0, 0}, {0, 1}}};
    for (std::int32_t direction = 0; direction < 4; ++direction) {
        NUpProcessor processor = Processor(4, direction);
        const Placed placed = PlacePages(processor, std::vector<SheetRecord>(5, A4(kPortrait)), Printer(true));
        Cells cells;
        for (const Gdiplus::Matrix& m : placed.matrices)
            cells.push_back(CellOfCentre(processor, m, kA4Width, kA4Height));
        Cells expected = orders[direction];
        // Four cells fill a sheet, so the fifth page wraps round to the first cell of the next
        // one.
        expected.push_back(expected.front());  // the fifth page starts the next sheet
        EXPECT_EQ(cells, expected) << "direction " << direction;
    }
}

TEST(NUpProcessor, BorderLinesAreDrawnWhereAskedAndNeverForABooklet)
{
    struct Row {
        const char* name;
        NUpProcessor processor;
        std::size_t lines;  // each way
        std::int32_t kind;
    };
    Row rows[] = {
        {"9-up SolidLine", Processor(9, 0, 1), 2, 1},
        {"9-up BreakLine", Processor(9, 0, 2), 2, 2},
        {"9-up None", Processor(9, 0, 0), 0, 0},
        {"16-up SolidLine", Processor(16, 0, 1), 3, 1},
        {"a booklet", Processor(1, 0, 1, true), 0, 0},
    };
    // Rows are iterated by reference because PlacePages changes each processor's state.
    for (Row& row : rows) {
        const Placed placed = PlacePages(row.processor, {A4(kPortrait), A4(kPortrait)}, Printer(true));
        const SheetBorder& border = placed.borders[0];
        // 9-up draws two lines each way and 16-up three. None gives no lines and kind 0. A booklet
        // gets no lines even though SolidLine was asked for.
        EXPECT_EQ(static_cast<std::int32_t>(border.kind), row.kind) << row.name;
        ASSERT_EQ(border.horizontal.size(), row.lines) << row.name;
        ASSERT_EQ(border.vertical.size(), row.lines) << row.name;
        const ImageableSizeRecord& area = row.processor.Sheet().imageable;
        // The line ends are the imageable area converted from thousandths of a millimetre to 1/96
        // inch by the same division the processor uses.
        const float left = area.originWidth / 264.58f, top = area.originHeight / 264.58f;
        for (std::size_t i = 0; i < row.lines; ++i) {
            EXPECT_EQ(border.horizontal[i][0], left);
            EXPECT_EQ(border.horizontal[i][2], left + area.extentWidth / 264.58f);
            EXPECT_EQ(border.vertical[i][1], top);
            EXPECT_EQ(border.vertical[i][2], top + area.extentHeight / 264.58f);
        }
        if (row.kind != 0) {
            EXPECT_FLOAT_EQ(border.thickness, 0.3023660f);
            EXPECT_FLOAT_EQ(border.dash, 6.387482f);
        }
    }
    NUpProcessor booklet = Processor(1, 0, 1, true);
    PlacePages(booklet, {A4(kPortrait)}, Printer(true));
    // Even a booklet with one page per sheet takes the landscape sheet.
    EXPECT_EQ(booklet.Sheet().media.orientation, kLandscape) << "a booklet sheet holds two pages across";
}

TEST(NUpProcessor, ASheetWithoutMarginsIsCutIntoEqualCells)
{
    NUpProcessor processor = Processor(4);
    PlacePages(processor, {A4(kPortrait, 0)}, Printer(true, 0));
    // With no margins the geometry gives half the paper per cell. The scale is 793.7 / 1587.4 of a
    // page width, which is exactly 0.5.
    EXPECT_FLOAT_EQ(processor.Geometry().cellWidth, kA4Width / 2);
    EXPECT_FLOAT_EQ(processor.Geometry().cellHeight, kA4Height / 2);
    EXPECT_EQ(processor.Geometry().shiftX, 0);
    EXPECT_EQ(processor.Geometry().shiftY, 0);
    EXPECT_FLOAT_EQ(processor.Geometry().scale, 0.5f);
}

TEST(NUpProcessor, WithoutPrintCapabilitiesThePagesOwnSizesStandIn)
{
    SheetRecord page = A4(kPortrait);
    page.imageable = {210000, 297000, 5000, 6000, 200000, 285000};
    NUpProcessor processor = Processor(2);
    // With Printer(false) the sheet's imageable area comes from the first page's own area. For a
    // landscape sheet it is transposed: the sizes, origins and extents each swap.
    const Placed placed = PlacePages(processor, {page}, Printer(false));
    EXPECT_EQ(processor.Sheet().media.orientation, kLandscape);
    EXPECT_EQ(processor.Sheet().imageable, (ImageableSizeRecord{297000, 210000, 6000, 5000, 285000, 200000}))
        << "the page's area transposed";
    // The paper's full size stands for the extents: a cell of the sheet's extent holds it scaled by that much.
    const NUpSheetGeometry& g = processor.Geometry();
    // dx ≈ 1122.5 + 1077.2 = 2199.7, so cellExtentX ≈ 1077.2² / 2199.7 ≈ 527.5. Against the page's
    // full width of 793.7, that gives a scale of about 0.665.
    const float dx = 297000 / 264.58f + 285000 / 264.58f;
    const float cellExtentX = (285000 / 264.58f) * (285000 / 264.58f) / dx;
    EXPECT_NEAR(g.scale, cellExtentX / kA4Width, 1e-5);
    EXPECT_EQ(placed.matrices.size(), 1u);
}

TEST(NUpProcessor, OnePagePerSheetTurnsThePageToTheSheetAndCentresIt)
{
    NUpProcessor processor = Processor(1);
    const Placed placed = PlacePages(processor, {A4(kPortrait), A4(kLandscape)}, Printer(true));
    // A page whose orientation matches the sheet is left exactly as it is. A landscape page is
    // turned −90° onto the portrait sheet without scaling, and one page per sheet never moves the
    // cell index off 0.
    EXPECT_TRUE(placed.matrices[0].IsIdentity());
    const auto turned = Elements(placed.matrices[1]);
    EXPECT_EQ(turned[1], -1.0f);
    EXPECT_EQ(turned[2], 1.0f);
    EXPECT_EQ(processor.CellIndex(), 0);
}

}  // namespace
