// The finisher's page rewrite: one row per rule, markup in and markup out.
#include <gtest/gtest.h>

#include "finish/FinishMarkupText.h"
#include "finish/FinishPageWriter.h"
#include "markup/MarkupText.h"
#include "markup/PartMarkup.h"
#include "tests/support/TestParts.h"

namespace {

constexpr char kXps[] = "http://schemas.microsoft.com/xps/2005/06";
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
// The imageable area of a Letter printer with 4233-micron margins, in microns.
constexpr ImageableSizeRecord kLetterArea = {215900, 279400, 4233, 4233, 207431, 270930};
// The clip of kLetterArea in 1/96 inch: 4233 * 96 / 25400 = 15.998, written 16.00, and 207431 * 96
// / 25400 = 783.99, written 784.00. It is drawn as relative h and v steps from the top-left
// corner.
constexpr char kClip[] = "<Canvas Clip=\"M 16.00,16.00 h 784.00 v 1024.00 h -784.00 v -1024.00 z\" >";

// The cast lets a row name the mirror by number. The rows below use 1 for width, 2 for height and
// 3 for a half turn. The imageable area is filled only when cut-out lines are asked for; otherwise
// it stays default.
FinishSettings Settings(std::int32_t transverseTurn, std::int32_t mirrorCode, std::int32_t cutOutLines)
{
    FinishSettings settings;
    settings.transverseTurn = transverseTurn;
    settings.mirrorCode = static_cast<FinishMirror>(mirrorCode);
    settings.cutOutLines = cutOutLines;
    if (cutOutLines)
        settings.imageableArea = kLetterArea;
    return settings;
}

// Input pages carry no XML declaration.
std::string Page(const std::string& attributes, const std::string& content)
{
    return std::string("<FixedPage xmlns=\"") + kXps + "\" " + attributes + ">" + content + "</FixedPage>";
}

// The writer's output always starts with the XML declaration, so every expected page does too.
std::string Written(const std::string& attributes, const std::string& content)
{
    return std::string(kDeclaration) + "<FixedPage xmlns=\"" + kXps + "\" " + attributes + ">" + content +
           "</FixedPage>";
}

// Goes through AppendFixed2 itself, so the expected text for a value like 3e38 does not have to be
// written out by hand.
std::string Fixed2(float value)
{
    std::string text;
    AppendFixed2(text, value);
    return text;
}

// name becomes the test's name, so it must be unique and a valid identifier.
struct WriterCase {
    const char* name;
    FinishSettings settings;
    std::string input;
    std::string expected;
};

std::vector<WriterCase> WriterCases()
{
    const std::string path = "<Path Data=\"M 0,0 L 10,10\" Fill=\"#FF000000\"/>";
    const std::string letter = "Width=\"816\" Height=\"1056\"";
    // Traced from the expected rows: the turned mirror 0,-1,-1,0,1056,816 maps (x, y) to (1056 -
    // y, 816 - x). In the box row, ContentBox 10,20,700,900 becomes 136,106,900,700: the sizes
    // swap, x = 1056 - (20 + 900) and y = 816 - (10 + 700). Name and xml:lang stay first in their
    // order, followed by the size and the boxes. The resources move into the innermost canvas
    // inside the clip, with the whitespace after them dropped. A box whose turned value no longer
    // fits a float is dropped.
    return {
        {"TransverseTurnsThePageAQuarter", Settings(1, 0, 0), Page(letter, path),
         Written("Width=\"1056.00\" Height=\"816.00\"", "<Canvas RenderTransform=\"0,1,-1,0,1056.00,0\">" + path + "</Canvas>")},
        {"HalfTurnKeepsTheSize", Settings(0, 3, 0), Page(letter, path),
         Written("Width=\"816.00\" Height=\"1056.00\"",
                 "<Canvas RenderTransform=\"-1,0,0,-1,816.00,1056.00\">" + path + "</Canvas>")},
        {"MirrorWidth", Settings(0, 1, 0), Page(letter, path),
         Written("Width=\"816.00\" Height=\"1056.00\"", "<Canvas RenderTransform=\"-1,0,0,1,816.00,0\">" + path + "</Canvas>")},
        {"MirrorHeight", Settings(0, 2, 0), Page(letter, path),
         Written("Width=\"816.00\" Height=\"1056.00\"", "<Canvas RenderTransform=\"1,0,0,-1,0,1056.00\">" + path + "</Canvas>")},
        {"TurnedAndMirrored", Settings(1, 1, 0), Page(letter, path),
         Written("Width=\"1056.00\" Height=\"816.00\"",
                 "<Canvas RenderTransform=\"0,-1,-1,0,1056.00,816.00\">" + path + "</Canvas>")},
        {"TurnedAndHalfTurned", Settings(1, 3, 0), Page(letter, path),
         Written("Width=\"1056.00\" Height=\"816.00\"", "<Canvas RenderTransform=\"0,-1,1,0,0,816.00\">" + path + "</Canvas>")},
        {"BoxesAreTurnedAndOtherAttributesKeptInOrder", Settings(1, 0, 0),
         Page("Name=\"p1\" Width=\"816\" BleedBox=\"0,0,816,1056\" Height=\"1056\" ContentBox=\"10,20,700,900\" "
              "xml:lang=\"en-US\"",
              path),
         Written("Name=\"p1\" xml:lang=\"en-US\" Width=\"1056.00\" Height=\"816.00\" BleedBox=\"0.00,0.00,1056.00,816.00\" "
                 "ContentBox=\"136.00,106.00,900.00,700.00\"",
                 "<Canvas RenderTransform=\"0,1,-1,0,1056.00,0\">" + path + "</Canvas>")},
        {"BoxesOfAnUnturnedPageKeepTheirValues", Settings(0, 2, 0),
         Page("Width=\"816\" Height=\"1056\" ContentBox=\"10,20,700,900\"", path),
         Written("Width=\"816.00\" Height=\"1056.00\" ContentBox=\"10.00,20.00,700.00,900.00\"",
                 "<Canvas RenderTransform=\"1,0,0,-1,0,1056.00\">" + path + "</Canvas>")},
        {"ACutOutTileIsClippedAndMarked", Settings(0, 0, 1), Page(letter, path),
         Written("Width=\"816.00\" Height=\"1056.00\"", std::string(kClip) + path + "</Canvas>" + CutOutMarksText(Settings(0, 0, 1)))},
        {"ResourcesBecomeTheFirstCanvasResources", Settings(0, 3, 1),
         Page(letter, "<FixedPage.Resources><ResourceDictionary><SolidColorBrush x:Key=\"b\" "
                      "xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\" Color=\"#FF0000FF\"/></ResourceDictionary>"
                      "</FixedPage.Resources>\n  " + path),
         Written("Width=\"816.00\" Height=\"1056.00\"",
                 "<Canvas RenderTransform=\"-1,0,0,-1,816.00,1056.00\">" + std::string(kClip) +
                     "<Canvas.Resources><ResourceDictionary><SolidColorBrush "
                     "xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\" x:Key=\"b\" Color=\"#FF0000FF\"/>"
                     "</ResourceDictionary></Canvas.Resources>" +
                     path + "</Canvas>" + CutOutMarksText(Settings(0, 0, 1)) + "</Canvas>")},
        {"ABoxTurnedPastWhatANumberHoldsIsLeftOut", Settings(1, 0, 0),
         Page("Width=\"3e38\" Height=\"1056\" ContentBox=\"-3e38,0,10,10\"", ""),
         Written("Width=\"1056.00\" Height=\"" + Fixed2(3e38f) + "\"",
                 "<Canvas RenderTransform=\"0,1,-1,0,1056.00,0\"></Canvas>")},
        {"APrefixedPageIsMirroredInItsNamespace", Settings(0, 1, 0),
         "<x:FixedPage xmlns:x=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"816\" Height=\"1056\">"
         "<x:FixedPage.Resources><x:ResourceDictionary/></x:FixedPage.Resources><x:Path Data=\"M 0,0\"/></x:FixedPage>",
         std::string(kDeclaration) + "<FixedPage xmlns:x=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"816.00\" "
             "Height=\"1056.00\" xmlns=\"http://schemas.microsoft.com/xps/2005/06\"><Canvas RenderTransform=\"-1,0,0,1,816.00,0\">"
             "<Canvas.Resources><x:ResourceDictionary/></Canvas.Resources><x:Path Data=\"M 0,0\"/></Canvas></FixedPage>"},
        {"AnEmptyPageGetsTheCanvasesDirectly", Settings(0, 1, 0), Page(letter, ""),
         Written("Width=\"816.00\" Height=\"1056.00\"", "<Canvas RenderTransform=\"-1,0,0,1,816.00,0\"></Canvas>")},
    };
}

struct WriteResult {
    // Starts as a failure, so a row is never taken as passing unless ParsePartMarkup has set the
    // result.
    HRESULT hr = E_FAIL;
    std::string markup;
    std::string reason;
};

WriteResult Rewrite(const std::string& input, const FinishSettings& settings)
{
    // The part name is what a refusal's reason must begin with.
    auto page = MakeTestObject<CTestFixedPage>("/Documents/1/Pages/1.fpage", input);
    auto content = std::make_shared<TestContent>();
    ComPtr<IPrintWriteStream> sink;
    sink.Attach(new CTestWriteStream(content));
    ComPtr<CFinishPageWriter> writer;
    writer.Attach(new CFinishPageWriter(sink.Get(), settings));
    WriteResult result;
    result.hr = ParsePartMarkup(page.Get(), writer.Get(), &result.reason);
    // Whatever reached the sink is kept, also after a failure, so the refusal test can check that
    // nothing was written.
    result.markup = content->bytes;
    return result;
}

class FinishPageWriterTest : public testing::TestWithParam<WriterCase> {};

TEST_P(FinishPageWriterTest, RewritesThePage)
{
    const WriteResult result = Rewrite(GetParam().input, GetParam().settings);
    ASSERT_EQ(S_OK, result.hr) << result.reason;
    EXPECT_EQ(GetParam().expected, result.markup);
}

// Each row's name becomes the suffix of its test's name.
INSTANTIATE_TEST_SUITE_P(Rules, FinishPageWriterTest, testing::ValuesIn(WriterCases()),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(FinishMarkupTextTest, TheClipAndMarksOfTheLetterArea)
{
    const FinishSettings settings = Settings(0, 0, 1);
    // The clip and the marks both come from the settings' imageable area alone.
    EXPECT_EQ(kClip, CutOutClipText(settings));
    // x0 = y0 = 16.64, w = 782.72, h = 1022.72: strokes of 52.18 and 68.18.
    EXPECT_EQ("<Path Stroke=\"#000000\" StrokeThickness=\"0.32\" Data=\""
              "M 16.64,16.64 v 68.18 M 16.64,16.64 h 52.18 M 799.36,16.64 v 68.18 M 799.36,16.64 h -52.18 "
              "M 16.64,1039.36 v -68.18 M 16.64,1039.36 h 52.18 M 799.36,1039.36 v -68.18 M 799.36,1039.36 h -52.18 "
              "M 16.64,493.91 v 68.18 M 799.36,493.91 v 68.18 M 381.91,16.64 h 52.18 M 381.91,1039.36 h 52.18 \" />",
              CutOutMarksText(settings));
    // A transverseTurn of 2 gives no transform text at all, so the page content is not wrapped.
    EXPECT_EQ("", FinishTransformText(Settings(2, 0, 0), 816, 1056)) << "a Landscape page on transverse paper stays";
}

TEST(FinishPageWriterRefusalTest, APageWithoutSizeIsRefusedNamingIt)
{
    // A page of no size, or less, has no axis to mirror or turn about: refused as the preparation
    // filter refuses it, rather than written as Width="0.00".
    for (const char* attributes : {"Height=\"1056\"", "Width=\"816\"", "Width=\"wide\" Height=\"1056\"",
                                   "Width=\"0\" Height=\"1056\"", "Width=\"816\" Height=\"-1056\"",
                                   "Width=\"nan\" Height=\"1056\""}) {
        // Every variant has a missing, unreadable, zero, negative or NaN Width or Height, and each
        // is asked for a turn.
        const WriteResult result = Rewrite(Page(attributes, "<Path Data=\"M 5,5\"/>"), Settings(1, 0, 0));
        EXPECT_EQ(E_INVALIDARG, result.hr) << attributes;
        EXPECT_EQ(0u, result.reason.find("/Documents/1/Pages/1.fpage")) << result.reason;
        EXPECT_NE(std::string::npos, result.reason.find("Width and Height")) << result.reason;
        // The size is checked before anything reaches the sink.
        EXPECT_EQ("", result.markup) << "nothing half-written";
    }
}

TEST(FinishPageWriterFailureTest, AFailingSinkEndsTheRewrite)
{
    auto page = MakeTestObject<CTestFixedPage>("/Documents/1/Pages/1.fpage",
                                               Page("Width=\"816\" Height=\"1056\"", "<Path Data=\"M 5,5\"/>"));
    auto content = std::make_shared<TestContent>();
    ComPtr<IPrintWriteStream> sink;
    auto* failing = new CTestWriteStream(content);
    // With failAfter at 0 the sink fails from the start, and the test expects that error to come
    // back out of ParsePartMarkup.
    failing->failAfter = 0;
    sink.Attach(failing);
    ComPtr<CFinishPageWriter> writer;
    writer.Attach(new CFinishPageWriter(sink.Get(), Settings(0, 3, 0)));
    EXPECT_TRUE(FAILED(ParsePartMarkup(page.Get(), writer.Get())));
}

} // namespace
