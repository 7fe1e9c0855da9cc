// The scaler of one page: output size and Canvas markup for each mode, as the page writer puts
// them into the page.
#include <gtest/gtest.h>

#include "prep/scaling/PageScaler.h"

namespace {

// Names each instantiated row after its name field. gtest accepts only letters, digits and
// underscores there, so each row name is one identifier.
template <class Row>
std::string RowName(const testing::TestParamInfo<Row>& row)
{
    return row.param.name;
}

// The imageable area of the built-in printer on Letter: 4233 microns all round.
ImageableSizeRecord LetterArea() { return {215900, 279400, 4233, 4233, 207434, 270934}; }
// A5 with the same 4233-micron margins: 148000 − 2 × 4233 = 139534 and 210000 − 2 × 4233 = 201534.
ImageableSizeRecord A5Area() { return {148000, 210000, 4233, 4233, 139534, 201534}; }
// 100 units from the corner, 1000 × 500 units large.
ImageableSizeRecord WideArea() { return {0, 0, 26458, 26458, 264580, 132290}; }

// Identity transform and a clip round the whole Letter page of 816 × 1056 units (215900 / 264.58 ≈
// 816).
const char kIdentityCanvas[] = "<Canvas RenderTransform=\"1.000000,0.000000,0.000000,1.000000,0.00,0.00\" "
                               "Clip=\"M 0.00,0.00 L 816.00,0.00 816.00,1056.00 0.00,1056.00 z\">";

// One scaling mode per row. The before and after areas are the imageable areas of the ticket's
// paper and of the paper printed on; they differ only in the FitToPaper row. Width and height are
// the expected output size as Fixed2 writes it.
struct ScalerCase {
    const char* name;
    PageScalingRecord settings;
    PageMediaSizeRecord paper;
    ImageableSizeRecord before;
    ImageableSizeRecord after;
    float pageWidth;
    float pageHeight;
    FitRect contentBox;  // also the bleed box
    std::string width, height, open, close;
};

// Center alignment unless a row asks for another.
PageScalingRecord Mode(ScalingMode mode, ScalingAlignment alignment = ScalingAlignment::Center)
{
    PageScalingRecord settings;
    settings.mode = mode;
    settings.alignment = alignment;
    return settings;
}

// Two decimals, the precision at which the output page size is compared.
std::string Fixed2(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::vector<ScalerCase> ScalerCases()
{
    const PageMediaSizeRecord letter;
    PageMediaSizeRecord landscape;
    // Orientation 0 turns the paper: the landscape row expects 1056.01 × 816.01, with the Canvas
    // unchanged.
    landscape.orientation = 0;
    const FitRect page = {0, 0, 816, 1056};
    std::vector<ScalerCase> cases;
    cases.push_back({"NoneOnLetter", Mode(ScalingMode::None), letter, LetterArea(), LetterArea(), 816, 1056, page,
                     "816.01", "1056.01", kIdentityCanvas, "</Canvas>\n"});
    cases.push_back({"NoneOnLandscapeLetter", Mode(ScalingMode::None), landscape, LetterArea(), LetterArea(), 816, 1056,
                     page, "1056.01", "816.01", kIdentityCanvas, "</Canvas>\n"});

    // Exactly twice the paper in both directions.
    const float twiceWidth = 2 * (215900 / 264.58f), twiceHeight = 2 * (279400 / 264.58f);
    // A page exactly twice the paper gives factor 0.5 and no translation. The clip is the page's
    // own size, about 1632 × 2112, because it is in the content's units before scaling.
    cases.push_back({"MediaToMediaHalfSize", Mode(ScalingMode::MediaToMedia), letter, LetterArea(), LetterArea(),
                     twiceWidth, twiceHeight, FitRect{0, 0, twiceWidth, twiceHeight}, "816.01", "1056.01",
                     "<Canvas RenderTransform=\"0.500000,0.000000,0.000000,0.500000,0.00,0.00\" Clip=\"M 0.00,0.00 L " +
                         Fixed2(twiceWidth) + ",0.00 " + Fixed2(twiceWidth) + "," + Fixed2(twiceHeight) + " 0.00," +
                         Fixed2(twiceHeight) + " z\">",
                     "</Canvas>\n"});

    // A 400 × 1000 page in the 1000 × 500 area at 100,100: the height limits the factor to 500 /
    // 1000 = 0.5, so the page is 200 wide. TopLeft puts it at 100,100 and BottomRight at 100 +
    // 1000 − 200 = 900. y stays 100 in both because the height fills the area.
    const FitRect tall = {0, 0, 400, 1000};
    const std::string tallClip = " Clip=\"M 0.00,0.00 L 400.00,0.00 400.00,1000.00 0.00,1000.00 z\">";
    cases.push_back({"MediaToImageableTopLeft", Mode(ScalingMode::MediaToImageable, ScalingAlignment::TopLeft), letter,
                     WideArea(), WideArea(), 400, 1000, tall, "816.01", "1056.01",
                     "<Canvas RenderTransform=\"0.500000,0.000000,0.000000,0.500000,100.00,100.00\"" + tallClip,
                     "</Canvas>\n"});
    cases.push_back({"MediaToImageableBottomRight", Mode(ScalingMode::MediaToImageable, ScalingAlignment::BottomRight),
                     letter, WideArea(), WideArea(), 400, 1000, tall, "816.01", "1056.01",
                     "<Canvas RenderTransform=\"0.500000,0.000000,0.000000,0.500000,900.00,100.00\"" + tallClip,
                     "</Canvas>\n"});

    // The area is 207434 / 264.58 ≈ 784 by 270934 / 264.58 ≈ 1024 units, from about 16,16. The 720
    // × 960 box scales by 1024 / 960 ≈ 1.0667 to 768 wide and is centred at 16 + (784 − 768) / 2 =
    // 24. The inner Canvas moves the box's corner to 0,0 and clips to the box, hence two end tags.
    cases.push_back({"ContentBoxFit", Mode(ScalingMode::ContentToImageable), letter, LetterArea(), LetterArea(), 816,
                     1056, FitRect{48, 48, 720, 960}, "816.01", "1056.01",
                     "<Canvas RenderTransform=\"1.066683,0.000000,0.000000,1.066683,24.00,16.00\">"
                     "<Canvas RenderTransform=\"1.000000,0.000000,0.000000,1.000000,-48.00,-48.00\" "
                     "Clip=\"M 48.00,48.00 L 768.00,48.00 768.00,1008.00 48.00,1008.00 z\">",
                     "</Canvas>\n</Canvas>\n"});

    // Scale 50 is written as factor 0.5.
    PageScalingRecord square = Mode(ScalingMode::CustomSquare);
    square.scale = 50;
    square.offsetWidth = 0;
    square.offsetHeight = 0;
    const std::string pageClip = " Clip=\"M 0.00,0.00 L 816.00,0.00 816.00,1056.00 0.00,1056.00 z\">";
    cases.push_back({"CustomSquareHalfWithoutOffsets", square, letter, LetterArea(), LetterArea(), 816, 1056, page,
                     "816.01", "1056.01",
                     "<Canvas RenderTransform=\"0.500000,0.000000,0.000000,0.500000,8.00,8.00\"" + pageClip,
                     "</Canvas>\n"});
    // Offsets of 4233 microns, 16 units each, move the translation from 8,8 to 24,24.
    square.offsetWidth = square.offsetHeight = 4233;
    cases.push_back({"CustomSquareHalfWithDefaultOffsets", square, letter, LetterArea(), LetterArea(), 816, 1056, page,
                     "816.01", "1056.01",
                     "<Canvas RenderTransform=\"0.500000,0.000000,0.000000,0.500000,24.00,24.00\"" + pageClip,
                     "</Canvas>\n"});

    // Letter to A5: the factor is the smaller of 139534 / 207434 ≈ 0.6727 and 201534 / 270934 ≈
    // 0.744. The output is the A5 paper, 148000 / 264.58 ≈ 559.38 by 210000 / 264.58 ≈ 793.71, and
    // the after area is A5's.
    PageScalingRecord toA5 = Mode(ScalingMode::FitToPaper);
    toA5.fitPaper.mediaName = "ISOA5";
    toA5.fitPaper.width = 148000;
    toA5.fitPaper.height = 210000;
    cases.push_back({"FitToPaperLetterToA5", toA5, letter, LetterArea(), A5Area(), 816, 1056, page, "559.38", "793.71",
                     "<Canvas RenderTransform=\"0.672667,0.000000,0.000000,0.672667,5.24,5.24\"" + pageClip,
                     "</Canvas>\n"});
    return cases;
}

class PageScalerTest : public testing::TestWithParam<ScalerCase> {};

TEST_P(PageScalerTest, GivesThePageSizeAndTheCanvas)
{
    const ScalerCase& c = GetParam();
    CPageScaler scaler(c.settings, c.paper, c.before, c.after);
    // The row's one box is passed as both boxes.
    scaler.SetPage(c.pageWidth, c.pageHeight, c.contentBox, c.contentBox);
    const OutputPageSize size = scaler.GetOutputPageSize();
    EXPECT_EQ(c.width, Fixed2(size.width));
    EXPECT_EQ(c.height, Fixed2(size.height));
    std::string open;
    ASSERT_EQ(S_OK, scaler.OpenScalingCanvas(&open));
    EXPECT_EQ(c.open, open);
    // Closing must match what opening wrote: one end tag per Canvas opened.
    EXPECT_EQ(c.close, scaler.CloseScalingCanvas());
}

INSTANTIATE_TEST_SUITE_P(Modes, PageScalerTest, testing::ValuesIn(ScalerCases()),
                         RowName<ScalerCase>);

// One box of zero width is refused with E_INVALIDARG, and the output string is left as it was. A
// null output pointer gives E_POINTER instead.
TEST(PageScalerFailureTest, ABoxWithoutSizeGivesNoCanvas)
{
    CPageScaler scaler(Mode(ScalingMode::ContentToImageable), PageMediaSizeRecord{}, LetterArea(), LetterArea());
    scaler.SetPage(816, 1056, FitRect{0, 0, 816, 1056}, FitRect{10, 10, 0, 500});
    std::string open = "untouched";
    EXPECT_EQ(E_INVALIDARG, scaler.OpenScalingCanvas(&open));
    EXPECT_EQ("untouched", open);
    EXPECT_EQ(E_POINTER, scaler.OpenScalingCanvas(nullptr));
}

TEST(FormatMatrixTest, SixDecimalsForTheFactorsTwoForTheTranslation)
{
    // -12.345 as a float rounds to -12.35 at two decimals, and 1/3 to 0.333333 at six.
    EXPECT_EQ("0.250000,-1.000000,1.000000,0.333333,-12.35,1000.00",
              FormatMatrix(Gdiplus::Matrix(0.25f, -1, 1, 1.0f / 3, -12.345f, 1000)));
}

} // namespace
