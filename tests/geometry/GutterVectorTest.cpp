// The binding gutter as numbers: the vector of each binding edge, its mirror on back sides, its
// turn with the sheet, and the alternating booklet shift.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/GutterVector.h"

namespace {

constexpr float g = 5000 / 264.58f;  // 5 mm: 18.90
// The numeric values are the codes passed to the functions under test.
enum Orientation : std::uint32_t { Landscape = 0, Portrait = 1, ReverseLandscape = 2, ReversePortrait = 3 };
enum Edge { BindBottom = 0, BindLeft = 1, BindRight = 2, BindTop = 3 };
enum Duplex { OneSided = 0, ShortEdge = 1, ShortEdgeManual = 2, LongEdge = 3, LongEdgeManual = 4 };

TEST(GutterVector, TurnsAreQuarterTurnsWithoutNegativeZero)
{
    struct Row {
        int degrees;
        GutterVector out;
    };
    // Each quarter turn sends (x, y) to (−y, x). Angles reduce modulo 360, so −90 acts as 270 and
    // 450 acts as 90.
    const Row rows[] = {{0, {1, 2}}, {90, {-2, 1}}, {180, {-1, -2}}, {270, {2, -1}}, {-90, {2, -1}}, {450, {-2, 1}}};
    for (const Row& row : rows)
        EXPECT_EQ(TurnGutterVector({1, 2}, row.degrees), row.out) << row.degrees;
    const GutterVector turned = TurnGutterVector({g, 0}, 90);
    // The turn formula gives −0 for dx here. EXPECT_EQ treats −0 as equal to 0, so the sign bit is
    // checked on its own.
    EXPECT_FALSE(std::signbit(turned.dx)) << "a zero stays a plain zero";
}

TEST(GutterVector, EachEdgeSideAndSheetHasItsVector)
{
    struct Row {
        const char* name;
        int edge;
        int duplex;
        bool back;
        std::uint32_t document;
        std::uint32_t current;
        GutterVector out;
    };
    const Row rows[] = {
        {"left one-sided", BindLeft, OneSided, false, Portrait, Portrait, {g, 0}},
        {"left one-sided, odd side stays", BindLeft, OneSided, true, Portrait, Portrait, {g, 0}},
        {"right", BindRight, OneSided, false, Portrait, Portrait, {-g, 0}},
        {"top", BindTop, OneSided, false, Portrait, Portrait, {0, g}},
        {"bottom", BindBottom, OneSided, false, Portrait, Portrait, {0, -g}},
        {"left long edge front", BindLeft, LongEdge, false, Portrait, Portrait, {g, 0}},
        {"left long edge back", BindLeft, LongEdge, true, Portrait, Portrait, {-g, 0}},
        {"left long edge manual back", BindLeft, LongEdgeManual, true, Portrait, Portrait, {-g, 0}},
        {"left short edge back keeps", BindLeft, ShortEdge, true, Portrait, Portrait, {g, 0}},
        {"top short edge front", BindTop, ShortEdge, false, Portrait, Portrait, {0, g}},
        {"top short edge back", BindTop, ShortEdgeManual, true, Portrait, Portrait, {0, -g}},
        {"top long edge back keeps", BindTop, LongEdge, true, Portrait, Portrait, {0, g}},
        {"landscape document, long edge back mirrors dy", BindTop, LongEdge, true, Landscape, Landscape, {0, -g}},
        {"landscape document, short edge back mirrors dx", BindLeft, ShortEdge, true, Landscape, Landscape, {-g, 0}},
        {"portrait document, landscape sheet", BindLeft, OneSided, false, Portrait, Landscape, {0, g}},
        {"portrait document, upside-down sheet", BindLeft, OneSided, false, Portrait, ReversePortrait, {-g, 0}},
        {"landscape document, portrait sheet", BindLeft, OneSided, false, Landscape, Portrait, {0, -g}},
        {"booklet kinds have no edge", 4, LongEdge, false, Portrait, Portrait, {0, 0}},
    };
    for (const Row& row : rows) {
        // Edge 4 is not a binding edge in the enum, and it gives a zero vector.
        const GutterVector v = BindingGutterVector(row.edge, g, row.duplex, row.back, row.document, row.current);
        EXPECT_FLOAT_EQ(v.dx, row.out.dx) << row.name;
        EXPECT_FLOAT_EQ(v.dy, row.out.dy) << row.name;
    }
}

TEST(GutterVector, BookletPagesMoveBackAndForthAcrossTheSheet)
{
    // Front sides shift toward negative and back sides toward positive. The shift runs along x on
    // landscape sheets and along y on portrait ones, and reversed orientations behave like their
    // plain ones.
    EXPECT_EQ(BookletGutterVector(g, false, Landscape), (GutterVector{-g, 0}));
    EXPECT_EQ(BookletGutterVector(g, true, Landscape), (GutterVector{g, 0}));
    EXPECT_EQ(BookletGutterVector(g, true, ReverseLandscape), (GutterVector{g, 0}));
    EXPECT_EQ(BookletGutterVector(g, false, Portrait), (GutterVector{0, -g}));
    EXPECT_EQ(BookletGutterVector(g, true, ReversePortrait), (GutterVector{0, g}));
}

TEST(GutterVector, OrientationAngles)
{
    EXPECT_EQ(OrientationAngle(Portrait), 0);
    EXPECT_EQ(OrientationAngle(Landscape), 90);
    EXPECT_EQ(OrientationAngle(ReversePortrait), 180);
    EXPECT_EQ(OrientationAngle(ReverseLandscape), 270);
}

}  // namespace
