// The page writer: one row per rewrite rule, markup in and markup out, with the scaler of a
// Letter ticket without scaling and a watermark that draws a marker.
#include <gtest/gtest.h>

#include "markup/PartMarkup.h"
#include "platform/messages/FilterMessages.h"
#include "prep/PrepPageWriter.h"
#include "tests/support/TestParts.h"

namespace {

// Names each row after its name field; gtest accepts only letters, digits and underscores there.
template <class Row>
std::string RowName(const testing::TestParamInfo<Row>& row)
{
    return row.param.name;
}

// The XPS markup namespace every page here is written in.
constexpr char kXps[] = "http://schemas.microsoft.com/xps/2005/06";
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
// The RenderTransform of a page that is not scaled: factor 1, no translation.
constexpr char kIdentity[] = "1.000000,0.000000,0.000000,1.000000,0.00,0.00";

// Draws "<Path Name=\"Overlay\" .../>" after the content; records what it was laid out for.
class CMarkerOverlay final : public CPageOverlay {
public:
    // Records the page size and area it was given; GetMarkup refuses until this has run.
    HRESULT Layout(float width, float height, const FitRect& area) override
    {
        laidOut = {0, 0, width, height};
        overlayArea = area;
        return S_OK;
    }
    HRESULT PrepareResources(IXpsDocumentConsumer*, IFixedPage*, CPartResourceCache*) override { return S_OK; }
    // A null pointer gives E_POINTER, and a call before Layout gives ResultNotAvailable. Otherwise
    // it gives the Under marker for markup before the content and the Overlay marker for markup
    // after it.
    HRESULT GetMarkup(std::string* text, bool beforeContent) override
    {
        if (!text)
            return E_POINTER;
        if (!laidOut)
            return ResultNotAvailable;
        *text = beforeContent ? "<Path Name=\"Under\" Data=\"M 0,0\"/>" : "<Path Name=\"Overlay\" Data=\"M 0,0\"/>";
        return S_OK;
    }
    // Whether the writer also asks for markup before the content. The Overlay marker after the
    // content is asked for either way, as the under-content test shows.
    bool DrawsBeforeContent() override { return drawsBefore; }
    std::string Name() const override { return "marker"; }

    // Empty until Layout runs, then 0,0 and the page size, so tests can read the size the overlay
    // was laid out on.
    std::optional<FitRect> laidOut;
    FitRect overlayArea;
    bool drawsBefore = false;
};

// A FixedPage in the XPS namespace with the given attributes and content.
std::string Page(const std::string& attributes, const std::string& content)
{
    return std::string("<FixedPage xmlns=\"") + kXps + "\" " + attributes + ">" + content + "</FixedPage>";
}

// The scaling Canvas that LetterWithoutScaling opens: identity transform, with a clip round the
// 816 × 1056 page unless another clip is given.
std::string Canvas(const std::string& clip = "M 0.00,0.00 L 816.00,0.00 816.00,1056.00 0.00,1056.00 z")
{
    return std::string("<Canvas RenderTransform=\"") + kIdentity + "\" Clip=\"" + clip + "\">";
}

// The whole output for a Letter page with the marker watermark: declaration, output size 816.01 ×
// 1056.01, the scaling Canvas, the content, then the Overlay marker inside that Canvas.
std::string Rewritten(const std::string& content, const std::string& canvas = Canvas())
{
    return std::string(kDeclaration) + "<FixedPage xmlns=\"" + kXps + "\" Width=\"816.01\" Height=\"1056.01\">" + canvas +
           content + "<Path Name=\"Overlay\" Data=\"M 0,0\"/></Canvas>\n</FixedPage>\n";
}

struct WriterCase {
    const char* name;
    std::string input;
    std::string expected;
};

std::vector<WriterCase> WriterCases()
{
    const std::string path = "<Path Data=\"M 0,0 L 10,10\" Fill=\"#FF000000\"/>";
    // Each of these ContentBox values clips to the page: four zeros, zero width, a right edge of
    // 3e38 + 3e38 (past the largest float), or a missing fourth number that leaves the height 0. A
    // space after a comma still separates. Page resources move into the Resources of a Canvas
    // around the content. An element with only white space inside is written self-closed, and
    // white space between elements is dropped.
    return {
        {"NoneGetsThePaperSizeAndTheIdentityCanvas", Page("Width=\"816\" Height=\"1056\"", path), Rewritten(path)},
        {"ContentBoxOfFourZerosClipsToThePage",
         Page("Width=\"816\" Height=\"1056\" ContentBox=\"0,0,0,0\" BleedBox=\"0,0,0,0\"", path), Rewritten(path)},
        {"ContentBoxGivesTheClip", Page("Width=\"816\" Height=\"1056\" ContentBox=\"48, 48,720,960\"", path),
         Rewritten(path, Canvas("M 48.00,48.00 L 768.00,48.00 768.00,1008.00 48.00,1008.00 z"))},
        {"AContentBoxWithoutAreaIsThePage", Page("Width=\"816\" Height=\"1056\" ContentBox=\"10,10,0,500\"", path),
         Rewritten(path)},
        {"ABoxPastWhatANumberHoldsIsThePage",
         Page("Width=\"816\" Height=\"1056\" ContentBox=\"3e38,0,3e38,10\"", path), Rewritten(path)},
        {"AMissingNumberCountsAsZero", Page("Width=\"816\" Height=\"1056\" ContentBox=\"10,20,300\"", path),
         Rewritten(path)},
        {"ResourcesBecomeACanvasAroundTheContent",
         Page("Width=\"816\" Height=\"1056\"",
              "<FixedPage.Resources><ResourceDictionary><SolidColorBrush Color=\"#FF0000FF\"/></ResourceDictionary>"
              "</FixedPage.Resources>" +
                  path),
         Rewritten("<Canvas><Canvas.Resources><ResourceDictionary><SolidColorBrush Color=\"#FF0000FF\"/>"
                   "</ResourceDictionary></Canvas.Resources>" +
                   path + "</Canvas>")},
        {"AnEmptyElementLosesItsEndTagAndWhiteSpaceGoes",
         Page("Width=\"816\" Height=\"1056\"",
              "\n  <Path Data=\"M 0,0\">\n  </Path>\n  <Path Data=\"M 1,1\"><Path.Fill><SolidColorBrush Color=\"#FF000000\"/>"
              "</Path.Fill></Path>\n"),
         Rewritten("<Path Data=\"M 0,0\"/><Path Data=\"M 1,1\"><Path.Fill><SolidColorBrush Color=\"#FF000000\"/>"
                   "</Path.Fill></Path>")},
        // A page written with a prefix gets its scaling and overlays as any other, the added
        // elements in its markup namespace.
        {"APrefixedPageIsRewrittenInItsNamespace",
         std::string("<x:FixedPage xmlns:x=\"") + kXps + "\" Width=\"816\" Height=\"1056\"><x:Path Data=\"M 5,5\"/></x:FixedPage>",
         std::string(kDeclaration) + "<FixedPage xmlns:x=\"" + kXps + "\" Width=\"816.01\" Height=\"1056.01\" xmlns=\"" + kXps +
             "\">" + Canvas() + "<x:Path Data=\"M 5,5\"/><Path Name=\"Overlay\" Data=\"M 0,0\"/></Canvas>\n</FixedPage>\n"},
        {"AttributeValuesAreEscaped",
         Page("Width=\"816\" Height=\"1056\"",
              "<Glyphs UnicodeString=\"a&lt;b&amp;c\" OriginX=\"0\" OriginY=\"0\"/><Canvas Name=\"x\" "
              "FixedPage.NavigateUri=\"http://example.com/?a=1&amp;b=&quot;2&quot;\"/>"),
         Rewritten("<Glyphs UnicodeString=\"a&lt;b&amp;c\" OriginX=\"0\" OriginY=\"0\"/><Canvas Name=\"x\" "
                   "FixedPage.NavigateUri=\"http://example.com/?a=1&amp;b=&quot;2&quot;\"/>")},
    };
}

// hr starts as E_FAIL, so a result that is never filled in cannot pass as S_OK.
struct WriteResult {
    HRESULT hr = E_FAIL;
    std::string markup;
    std::string reason;
};

// Runs one page through the writer. The markup parser reads the page and drives the writer, the
// writer's output lands in content's bytes, and reason receives the parser's message on failure.
WriteResult Rewrite(const std::string& input, CPageScaler* scaler, CPageOverlay* watermark,
                    CPageOverlay* headerFooter = nullptr)
{
    auto page = MakeTestObject<CTestFixedPage>("/Documents/1/Pages/1.fpage", input);
    auto content = std::make_shared<TestContent>();
    ComPtr<IPrintWriteStream> sink;
    sink.Attach(new CTestWriteStream(content));
    ComPtr<CPrepPageWriter> writer;
    // The imageable area given to the overlays is Letter's 4233-micron margin, 16 units, on each
    // side: 16,16 with 784 × 1024.
    writer.Attach(new CPrepPageWriter(sink.Get(), scaler, watermark, headerFooter, FitRect{16, 16, 784, 1024}));
    WriteResult result;
    result.hr = ParsePartMarkup(page.Get(), writer.Get(), &result.reason);
    result.markup = content->bytes;
    return result;
}

// A default scaling record, which is read as no scaling, on the Letter imageable area both before
// and after.
CPageScaler LetterWithoutScaling()
{
    const ImageableSizeRecord area = {215900, 279400, 4233, 4233, 207434, 270934};
    return CPageScaler(PageScalingRecord{}, PageMediaSizeRecord{}, area, area);
}

class PrepPageWriterTest : public testing::TestWithParam<WriterCase> {};

TEST_P(PrepPageWriterTest, RewritesThePage)
{
    CPageScaler scaler = LetterWithoutScaling();
    CMarkerOverlay watermark;
    const WriteResult result = Rewrite(GetParam().input, &scaler, &watermark);
    ASSERT_EQ(S_OK, result.hr) << result.reason;
    EXPECT_EQ(GetParam().expected, result.markup);
    ASSERT_TRUE(watermark.laidOut.has_value());
    EXPECT_EQ(816.0f, watermark.laidOut->width) << "overlays are laid out on the page's own size";
    EXPECT_EQ(1056.0f, watermark.laidOut->height);
    // An x of 16 shows that the writer passes the imageable area, not the page's corner.
    EXPECT_EQ(16.0f, watermark.overlayArea.x);
}

INSTANTIATE_TEST_SUITE_P(Rules, PrepPageWriterTest, testing::ValuesIn(WriterCases()),
                         RowName<WriterCase>);

// With drawsBefore set, the Under marker comes first inside the scaling Canvas, and the Overlay
// marker still follows the content.
TEST(PrepPageWriterOverlayTest, ACopyUnderTheContentComesRightAfterTheScalingCanvas)
{
    CPageScaler scaler = LetterWithoutScaling();
    CMarkerOverlay watermark;
    watermark.drawsBefore = true;
    const WriteResult result = Rewrite(Page("Width=\"816\" Height=\"1056\"", "<Path Data=\"M 5,5\"/>"), &scaler, &watermark);
    ASSERT_EQ(S_OK, result.hr) << result.reason;
    EXPECT_EQ(Rewritten("<Path Name=\"Under\" Data=\"M 0,0\"/><Path Data=\"M 5,5\"/>"), result.markup);
}

// A null watermark adds nothing but the scaling Canvas.
TEST(PrepPageWriterOverlayTest, WithoutOverlaysOnlyTheScalingCanvasIsAdded)
{
    CPageScaler scaler = LetterWithoutScaling();
    const WriteResult result = Rewrite(Page("Width=\"816\" Height=\"1056\"", "<Path Data=\"M 5,5\"/>"), &scaler, nullptr);
    ASSERT_EQ(S_OK, result.hr) << result.reason;
    EXPECT_EQ(std::string(kDeclaration) + "<FixedPage xmlns=\"" + kXps + "\" Width=\"816.01\" Height=\"1056.01\">" +
                  Canvas() + "<Path Data=\"M 5,5\"/></Canvas>\n</FixedPage>\n",
              result.markup);
}

// The scaling Canvas clips to the content box or the page: the header or footer is laid out in
// the part of the imageable area (16, 16, 784, 1024) that shows, the watermark on the whole page.
TEST(PrepPageWriterOverlayTest, TheHeaderOrFooterGetsThePartOfTheAreaThePageShows)
{
    // A 600 × 700 page cuts the area at its edges: 600 − 16 = 584 wide and 700 − 16 = 684 high. A
    // content box inside the area becomes the header or footer's area itself. The watermark keeps
    // the full area height of 1024 in every row.
    const struct {
        const char* attributes;
        FitRect expected;
    } cases[] = {
        {"Width=\"816\" Height=\"1056\"", {16, 16, 784, 1024}},
        {"Width=\"600\" Height=\"700\"", {16, 16, 584, 684}},
        {"Width=\"816\" Height=\"1056\" ContentBox=\"48,48,720,960\"", {48, 48, 720, 960}},
    };
    for (const auto& c : cases) {
        CPageScaler scaler = LetterWithoutScaling();
        CMarkerOverlay watermark, headerFooter;
        const WriteResult result = Rewrite(Page(c.attributes, ""), &scaler, &watermark, &headerFooter);
        ASSERT_EQ(S_OK, result.hr) << result.reason;
        EXPECT_EQ(c.expected.x, headerFooter.overlayArea.x) << c.attributes;
        EXPECT_EQ(c.expected.y, headerFooter.overlayArea.y) << c.attributes;
        EXPECT_EQ(c.expected.width, headerFooter.overlayArea.width) << c.attributes;
        EXPECT_EQ(c.expected.height, headerFooter.overlayArea.height) << c.attributes;
        EXPECT_EQ(1024.0f, watermark.overlayArea.height) << c.attributes;
    }
}

// An overlay that cannot be laid out on a page is left out of it, with a warning; the page is
// written all the same.
TEST(PrepPageWriterOverlayTest, AnOverlayThatCannotBeLaidOutIsLeftOut)
{
    // Fails every Layout, and the written page shows nothing from it.
    class CFailingOverlay final : public CPageOverlay {
    public:
        HRESULT Layout(float, float, const FitRect&) override { return E_INVALIDARG; }
        HRESULT PrepareResources(IXpsDocumentConsumer*, IFixedPage*, CPartResourceCache*) override { return S_OK; }
        HRESULT GetMarkup(std::string*, bool) override { return E_PENDING; }
        bool DrawsBeforeContent() override { return false; }
        std::string Name() const override { return "watermark"; }
        std::string FailureReason() const override { return "its place reaches past what a number holds"; }
    } watermark;
    // The sink is cleared right after the write, so the lambda holding a reference to messages is
    // not kept past this scope.
    std::vector<FilterMessage> messages;
    SetFilterMessageSink([&](const FilterMessage& message) { messages.push_back(message); });
    CPageScaler scaler = LetterWithoutScaling();
    const WriteResult result = Rewrite(Page("Width=\"816\" Height=\"1056\"", "<Path Data=\"M 5,5\"/>"), &scaler, &watermark);
    SetFilterMessageSink({});
    ASSERT_EQ(S_OK, result.hr) << result.reason;
    EXPECT_EQ(std::string(kDeclaration) + "<FixedPage xmlns=\"" + kXps + "\" Width=\"816.01\" Height=\"1056.01\">" +
                  Canvas() + "<Path Data=\"M 5,5\"/></Canvas>\n</FixedPage>\n",
              result.markup);
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("prepfilter", messages[0].filter);
    // The warning is "no ", then the overlay's Name, then its FailureReason.
    EXPECT_EQ("no watermark: its place reaches past what a number holds", messages[0].text);
}

// A page that must be refused, and the scaling mode to try it under.
struct RefusedCase {
    const char* name;
    std::string attributes;
    PageScalingRecord settings;
};

class PrepPageWriterRefusalTest : public testing::TestWithParam<RefusedCase> {};

// The reason begins with the page's part name, and nothing at all is written.
TEST_P(PrepPageWriterRefusalTest, RefusesThePageNamingIt)
{
    const ImageableSizeRecord area = {215900, 279400, 4233, 4233, 207434, 270934};
    CPageScaler scaler(GetParam().settings, PageMediaSizeRecord{}, area, area);
    const WriteResult result = Rewrite(Page(GetParam().attributes, "<Path Data=\"M 5,5\"/>"), &scaler, nullptr);
    EXPECT_EQ(E_INVALIDARG, result.hr);
    EXPECT_EQ(0u, result.reason.find("/Documents/1/Pages/1.fpage")) << result.reason;
    EXPECT_EQ("", result.markup) << "nothing half-written";
}

// MediaToMedia, so some refusals are checked with scaling on as well as with the default mode.
PageScalingRecord FitMedia()
{
    PageScalingRecord settings;
    settings.mode = ScalingMode::MediaToMedia;
    return settings;
}

// A missing width, a zero height, a height that is not a number, a negative width and an infinite
// width are each refused.
INSTANTIATE_TEST_SUITE_P(
    Pages, PrepPageWriterRefusalTest,
    testing::Values(RefusedCase{"NoWidth", "Height=\"1056\"", PageScalingRecord{}},
                    RefusedCase{"ZeroHeight", "Width=\"816\" Height=\"0\"", FitMedia()},
                    RefusedCase{"HeightNotANumber", "Width=\"816\" Height=\"tall\"", FitMedia()},
                    RefusedCase{"NegativeWidth", "Width=\"-816\" Height=\"1056\"", PageScalingRecord{}},
                    RefusedCase{"WidthNotFinite", "Width=\"inf\" Height=\"1056\"", PageScalingRecord{}}),
    RowName<RefusedCase>);

} // namespace
