// The finisher's turns and box turns, and the cut-out marks: tables of cases, and the corners of
// the page, which every turn must keep on the paper it prints on.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/CutOutMarks.h"
#include "geometry/FinishTurn.h"

namespace {

struct TurnCase {
    std::int32_t mirrorCode;
    bool quarterTurn;
    FinishTurn expected;
};

using enum PageLength;

// Maps a PageLength symbol to the page's width or height. Zero, and any other value, gives 0.
float Length(PageLength length, float width, float height)
{
    return length == Width ? width : length == Height ? height : 0.0f;
}

TEST(FinishTurnTest, EveryCodeHasItsMatrixAndKeepsThePageOnThePaper)
{
    // Code 0 without a quarter turn is left out here because it yields no turn.
    const TurnCase cases[] = {
        {0, true, {0, 1, -1, 0, Height, Zero}},  {1, true, {0, -1, -1, 0, Height, Width}},
        {2, true, {0, 1, 1, 0, Zero, Zero}},     {3, true, {0, -1, 1, 0, Zero, Width}},
        {1, false, {-1, 0, 0, 1, Width, Zero}},  {2, false, {1, 0, 0, -1, Zero, Height}},
        {3, false, {-1, 0, 0, -1, Width, Height}},
    };
    // A page that isn't square, so a swapped width and height would show in the checks.
    const float w = 816, h = 1056;
    for (const TurnCase& row : cases) {
        SCOPED_TRACE(testing::Message() << "code " << row.mirrorCode << " turned " << row.quarterTurn);
        const auto turn = FinishPageTurn(row.mirrorCode, row.quarterTurn);
        ASSERT_TRUE(turn.has_value());
        EXPECT_EQ(std::tie(row.expected.m11, row.expected.m12, row.expected.m21, row.expected.m22, row.expected.dx,
                           row.expected.dy),
                  std::tie(turn->m11, turn->m12, turn->m21, turn->m22, turn->dx, turn->dy));
        // The paper printed on: turned for transverse media.
        const float paperWidth = row.quarterTurn ? h : w, paperHeight = row.quarterTurn ? w : h;
        // Each page corner must land on a paper corner, with each coordinate 0 or the paper's full
        // length. For code 0 turned, (0, 0) goes to (0 + 0 + 1056, 0) = (1056, 0), the paper's
        // right edge.
        for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {w, 0.0f}, {0.0f, h}, {w, h}}) {
            const float tx = turn->m11 * x + turn->m21 * y + Length(turn->dx, w, h);
            const float ty = turn->m12 * x + turn->m22 * y + Length(turn->dy, w, h);
            EXPECT_TRUE(tx == 0 || tx == paperWidth) << x << "," << y << " -> " << tx;
            EXPECT_TRUE(ty == 0 || ty == paperHeight) << x << "," << y << " -> " << ty;
        }
    }
}

TEST(FinishTurnTest, TheQuarterTurnGoesClockwiseAndTheMirrorsFlipTheirDirection)
{
    // (x, y) -> (H - y, x): the page's top edge becomes the paper's right edge.
    const auto turn = FinishPageTurn(0, true);
    ASSERT_TRUE(turn.has_value());
    // (5, 10) gives x' = 0·5 − 1·10 + 1056 = 1046.
    EXPECT_EQ(1056.0f - 10, turn->m11 * 5.0f + turn->m21 * 10.0f + 1056.0f);
    // y' = 1·5 + 0·10 = 5, since dy is Zero.
    EXPECT_EQ(5.0f, turn->m12 * 5.0f + turn->m22 * 10.0f);
    const auto flipWidth = FinishPageTurn(1, false);
    ASSERT_TRUE(flipWidth.has_value());
    EXPECT_EQ(-1, flipWidth->m11) << "left and right change places";
    EXPECT_EQ(1, flipWidth->m22) << "top stays top";
}

TEST(FinishTurnTest, NoTurnForAnUntouchedPageOrAnUnknownCode)
{
    // An untouched page (code 0, not turned) needs no turn. Codes outside 0–3 give none either.
    EXPECT_FALSE(FinishPageTurn(0, false).has_value());
    EXPECT_FALSE(FinishPageTurn(4, true).has_value());
    EXPECT_FALSE(FinishPageTurn(-1, false).has_value());
}

TEST(FinishTurnTest, BoxesAreCarriedOntoTheTurnedPage)
{
    const struct {
        FitRect box;
        FitRect expected;
    } cases[] = {
        {{0, 0, 816, 1056}, {0, 0, 1056, 816}},
        {{10, 20, 700, 900}, {136, 106, 900, 700}},
        {{0, 0, 0, 0}, {1056, 816, 0, 0}},
    };
    for (const auto& row : cases) {
        // On an 816 × 1056 page, x becomes 1056 − y − height and y becomes 816 − x − width, and
        // the size swaps. For example, (10, 20, 700, 900) becomes (136, 106, 900, 700).
        const FitRect turned = TurnPageBox(row.box, 816, 1056);
        EXPECT_EQ(std::tie(row.expected.x, row.expected.y, row.expected.width, row.expected.height),
                  std::tie(turned.x, turned.y, turned.width, turned.height));
    }
}

TEST(CutOutMarksTest, CornersAndMiddlesOfTheInsetArea)
{
    const auto marks = CutOutMarks({16, 16, 784, 1024});
    // The area is inset by 0.64 on each side, so 1.28 comes off each size. Each stroke is one
    // fifteenth of the inset side it runs along.
    const float x0 = 16.64f, y0 = 16.64f, w = 784 - 1.28f, h = 1024 - 1.28f;
    const float lv = h / 15, lh = w / 15;
    // First come the four corners, each as a vertical then a horizontal stroke pointing inward,
    // with negative lengths at the right and bottom. Then come the vertical middle strokes on the
    // left and right, and the horizontal middle strokes on the top and bottom, each centred by
    // subtracting half its length.
    const MarkStroke expected[] = {
        {x0, y0, lv, true},       {x0, y0, lh, false},      {x0 + w, y0, lv, true},   {x0 + w, y0, -lh, false},
        {x0, y0 + h, -lv, true},  {x0, y0 + h, lh, false},  {x0 + w, y0 + h, -lv, true}, {x0 + w, y0 + h, -lh, false},
        {x0, y0 + h * 0.5f - lv * 0.5f, lv, true},      {x0 + w, y0 + h * 0.5f - lv * 0.5f, lv, true},
        {x0 + w * 0.5f - lh * 0.5f, y0, lh, false},     {x0 + w * 0.5f - lh * 0.5f, y0 + h, lh, false},
    };
    for (std::size_t i = 0; i < marks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(expected[i].x, marks[i].x);
        EXPECT_FLOAT_EQ(expected[i].y, marks[i].y);
        EXPECT_FLOAT_EQ(expected[i].length, marks[i].length);
        EXPECT_EQ(expected[i].vertical, marks[i].vertical);
    }
    // Every stroke stays inside the area.
    for (const MarkStroke& mark : marks) {
        // A negative length puts the end before the start, so both ends are checked against the
        // area.
        const float endX = mark.vertical ? mark.x : mark.x + mark.length;
        const float endY = mark.vertical ? mark.y + mark.length : mark.y;
        EXPECT_TRUE(mark.x >= 16 && mark.x <= 800 && endX >= 16 && endX <= 800);
        EXPECT_TRUE(mark.y >= 16 && mark.y <= 1040 && endY >= 16 && endY <= 1040);
    }
}

} // namespace
