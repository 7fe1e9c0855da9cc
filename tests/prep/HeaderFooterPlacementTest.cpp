// Where the header/footer line lands on the page.
#include <gtest/gtest.h>

#include <cstdio>

#include "prep/overlay/HeaderFooterPlacement.h"

namespace {

// Formats a float to two decimals so that expected positions compare as text, then checks
// PlaceHeaderFooter, HeaderFooterArea and HeaderFooterBandData. PlaceHeaderFooter takes the
// record's positions, the text's ascent, descent and width, a width of 816 and an area, and yields
// a start x, a baseline y, a width and an em. HeaderFooterArea clips the imageable area to the box
// the page shows, and its result is what PlaceHeaderFooter is given. HeaderFooterBandData turns a
// placement and two y values into a closed rectangle path.
std::string TwoPlaces(float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

TEST(HeaderFooterPlacementTest, PositionsOnThePageAndTheImageableArea)
{
    // The area runs from x 24 to 792 and from y 30 to 1026; the text is 200 wide with an ascent of
    // 14 and a descent of 4.
    const FitRect area{24, 30, 768, 996};
    HeaderFooterTextMetrics metrics;
    metrics.ascent = 14;
    metrics.descent = 4;
    metrics.textWidth = 200;
    const struct {
        HeaderFooterPositionX x;
        HeaderFooterPositionY y;
        const char* startX;
        const char* baseline;
    } cases[] = {
        {HeaderFooterPositionX::Center, HeaderFooterPositionY::Top, "308.00", "44.00"},
        {HeaderFooterPositionX::Left, HeaderFooterPositionY::Bottom, "24.00", "1022.00"},
        {HeaderFooterPositionX::Right, HeaderFooterPositionY::Bottom, "592.00", "1022.00"},
    };
    // Center gives 24 + 768 / 2 − 200 / 2 = 308, Right gives 24 + 768 − 200 = 592, and Left is the
    // area's x. Top puts the baseline one ascent below the top, 30 + 14 = 44; Bottom puts it one
    // descent above the bottom, 30 + 996 − 4 = 1022.
    for (const auto& c : cases) {
        HeaderFooterRecord record;
        record.positionX = c.x;
        record.positionY = c.y;
        const HeaderFooterPlacement placement = PlaceHeaderFooter(record, metrics, 816, area);
        EXPECT_EQ(c.startX, TwoPlaces(placement.x));
        EXPECT_EQ(c.baseline, TwoPlaces(placement.y));
        EXPECT_EQ(200.0f, placement.width);
        // The record's default size of 11 points is 11 × 96 / 72 ≈ 14.67 units, which rounds to an
        // em of 15.
        EXPECT_EQ(15, placement.em) << "11 points";
    }
}

// The imageable area of A4 with margins of 16, and the box the page shows.
TEST(HeaderFooterPlacementTest, TheAreaIsThePartOfTheImageableAreaThePageShows)
{
    // This area's right edge is 16 + 761.71 = 777.71 and its bottom is 16 + 1090.53 = 1106.53.
    const FitRect a4{16.0f, 16.0f, 761.71f, 1090.53f};
    const struct {
        const char* name;
        FitRect box;
        FitRect expected;
    } cases[] = {
        {"an A4 page keeps the area to the bit", {0, 0, 793.76f, 1122.56f}, a4},
        {"a Letter page ends above the area's bottom", {0, 0, 816, 1056}, {16.0f, 16.0f, 761.71f, 1040}},
        {"a landscape page on upright paper", {0, 0, 1040, 720}, {16.0f, 16.0f, 761.71f, 704}},
        {"a content box clips the page", {48, 48, 720, 960}, {48, 48, 720, 960}},
        {"a page the area misses across keeps its own width", {0, 0, 10, 500}, {0, 16.0f, 10, 484}},
    };
    // Letter clips the bottom to 1056, giving 1056 − 16 = 1040; landscape clips it to 720 − 16 =
    // 704. The content box lies wholly inside the area and is kept as it is. The narrow page, 0 to
    // 10, never reaches x 16, so its own x and width stay while y is still clipped, 500 − 16 =
    // 484.
    for (const auto& c : cases) {
        const FitRect area = HeaderFooterArea(a4, c.box);
        EXPECT_EQ(c.expected.x, area.x) << c.name;
        EXPECT_EQ(c.expected.y, area.y) << c.name;
        EXPECT_EQ(c.expected.width, area.width) << c.name;
        EXPECT_EQ(c.expected.height, area.height) << c.name;
    }

    // A footer on a Letter page printed on A4 sits on the page's bottom, not the paper's.
    HeaderFooterRecord record;
    record.positionY = HeaderFooterPositionY::Bottom;
    HeaderFooterTextMetrics metrics;
    metrics.ascent = 14;
    metrics.descent = 3;
    // Bottom baselines: 1106.53 − 3 = 1103.53 on the full area, and 1056 − 3 = 1053 once the area
    // is clipped to the Letter page.
    EXPECT_EQ("1103.53", TwoPlaces(PlaceHeaderFooter(record, metrics, 816, a4).y));
    EXPECT_EQ("1053.00", TwoPlaces(PlaceHeaderFooter(record, metrics, 816, HeaderFooterArea(a4, {0, 0, 816, 1056})).y));
}

TEST(HeaderFooterPlacementTest, ItalicWidensByHalfAnEm)
{
    HeaderFooterRecord record;
    record.italic = true;
    record.fontSize = 12;  // 16 in 1/96 inch
    record.positionX = HeaderFooterPositionX::Left;
    HeaderFooterTextMetrics metrics;
    metrics.textWidth = 100.5f;
    // Left starts at the area's x of 10; half of the em of 16 is 8, so the width is 100.5 + 8 =
    // 108.5.
    const HeaderFooterPlacement placement = PlaceHeaderFooter(record, metrics, 816, FitRect{10, 0, 700, 1000});
    EXPECT_EQ(16, placement.em);
    EXPECT_EQ(108.5f, placement.width);
    // The band runs from x 10 to 10 + 108.5 = 118.5, between the two y values given, starting at
    // the first of them.
    EXPECT_EQ("M 10.00,20.00 L 10.00,18.50 118.50,18.50 118.50,20.00 z", HeaderFooterBandData(placement, 20, 18.5f));

    record.fontSize = 11;  // 15: half an em is 7 in whole units
    // Half of 15 is taken as a whole 7, giving 100.5 + 7 = 107.5; an empty area still yields this
    // width.
    EXPECT_EQ(107.5f, PlaceHeaderFooter(record, metrics, 816, FitRect{}).width);
}

} // namespace
