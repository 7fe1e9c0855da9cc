// The preparation filter drawing watermarks: where the markup lands in the page, the settings of
// the job's first page and the others across documents, and one font part for the job.
#include <gtest/gtest.h>

#include "platform/messages/FilterMessages.h"
#include "prep/PrepFilter.h"
#include "tests/prep/WatermarkTickets.h"
#include "tests/support/TestPipeline.h"
#include "tests/ticket/TicketFixtures.h"

namespace {

// Page markup shared by every test; the filter is expected to drop ContentBox, rewrite the Path as
// self-closing and move the empty ResourceDictionary into a Canvas.Resources, so a page left
// untouched keeps exactly these bytes.
constexpr char kPageMarkup[] =
    "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"816\" Height=\"1056\" ContentBox=\"0,0,0,0\">"
    "<FixedPage.Resources><ResourceDictionary/></FixedPage.Resources>"
    "<Path Data=\"M 10,10 L 100,100\" Stroke=\"#FF000000\"></Path></FixedPage>";

// 215900 × 279400 micrometres are 8.5 × 11 inches, that is 816 × 1056 at 96 per inch, the same as
// kPageMarkup's Width and Height, so the paper needs no scaling.
const std::string kLetter =
    "<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:NorthAmericaLetter\">"
    "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:Value xsi:type=\"xsd:integer\">215900</psf:Value></psf:ScoredProperty>"
    "<psf:ScoredProperty name=\"psk:MediaSizeHeight\"><psf:Value xsi:type=\"xsd:integer\">279400</psf:Value></psf:ScoredProperty>"
    "</psf:Option></psf:Feature>";

// Keeps the test objects alive after RunJob returns, so a test can read each page's rewritten
// Content; pages are in job order across all documents.
struct WatermarkJob {
    std::vector<ComPtr<CTestFixedPage>> pages;
    std::vector<ComPtr<CTestFixedDocument>> documents;
    ComPtr<CTestFixedDocumentSequence> sequence;
};

// Documents of the given page counts; the document tickets (or the page tickets, when pageTicket
// is set) ask for ticketBody.
HRESULT RunJob(const std::vector<int>& pagesPerDocument, const std::string& ticketBody, bool pageTickets,
            WatermarkJob* job, TestPipeline* pipeline)
{
    // The sequence part is sent first, then each document followed by its own pages, in the order
    // the pipeline delivers them to the filter.
    job->sequence = MakeTestObject<CTestFixedDocumentSequence>("/FixedDocumentSequence.fdseq");
    std::vector<ComPtr<IUnknown>> parts = {AsPart(job->sequence.Get())};
    int pageNumber = 0;
    for (std::size_t d = 0; d < pagesPerDocument.size(); ++d) {
        const std::string folder = "/Documents/" + std::to_string(d + 1);
        job->documents.push_back(MakeTestObject<CTestFixedDocument>(
            folder + "/FixedDocument.fdoc",
            pageTickets ? nullptr : MakeTicketPart(folder + "/PT.xml", TicketText(ticketBody)).Get()));
        parts.push_back(AsPart(job->documents.back().Get()));
        for (int p = 0; p < pagesPerDocument[d]; ++p) {
            // Page numbers run on across documents: {2, 1} gives /Documents/1/Pages/1.fpage,
            // /Documents/1/Pages/2.fpage and /Documents/2/Pages/3.fpage.
            const std::string name = folder + "/Pages/" + std::to_string(++pageNumber) + ".fpage";
            job->pages.push_back(MakeTestObject<CTestFixedPage>(
                name, kPageMarkup, pageTickets ? MakeTicketPart(name + "_PT.xml", TicketText(ticketBody)).Get() : nullptr));
            parts.push_back(AsPart(job->pages.back().Get()));
        }
    }
    *pipeline = TestPipeline(parts);
    auto filter = MakeTestObject<CPrepFilter>();
    HRESULT hr = pipeline->Initialize(filter.Get());
    // StartOperation runs only after Initialize succeeds; the first failure is the result, and
    // S_OK means the whole job went through the filter.
    return FAILED(hr) ? hr : filter->StartOperation();
}

class PrepWatermarkTest : public TicketTest {
protected:
    TestPipeline pipeline;
    WatermarkJob job;
};

// One page with its own ticket: checks the new page size, that ContentBox is gone, and the nesting
// order of the wrapping canvases, the original content and the watermark.
TEST_F(PrepWatermarkTest, AWatermarkPageGetsThePapersSizeAndTheWatermarkAfterItsContent)
{
    const std::string ticket = kLetter + WatermarkFeature("On") +
                               Container("PageWatermarkData", TextSettings("WatermarkSettings", "CONFIDENTIAL"));
    ASSERT_EQ(S_OK, RunJob({1}, ticket, true, &job, &pipeline));
    const std::string& page = job.pages[0]->Content();
    const std::size_t start = page.find("<FixedPage ");
    // Identity transform with no offset and a clip to the whole 816 × 1056 page, because the
    // Letter paper and the page are the same size.
    const std::size_t scaling =
        page.find("<Canvas RenderTransform=\"1.000000,0.000000,0.000000,1.000000,0.00,0.00\" "
                  "Clip=\"M 0.00,0.00 L 816.00,0.00 816.00,1056.00 0.00,1056.00 z\">");
    const std::size_t resources = page.find("<Canvas><Canvas.Resources><ResourceDictionary/></Canvas.Resources>");
    const std::size_t path = page.find("<Path Data=\"M 10,10 L 100,100\" Stroke=\"#FF000000\"/>");
    const std::size_t resourcesEnd = page.find("</Canvas><Canvas><Glyphs ");
    const std::size_t watermark = page.find("UnicodeString=\"CONFIDENTIAL\"/></Canvas>");
    const std::size_t end = page.find("</Canvas></Canvas>\n</FixedPage>");
    EXPECT_NE(std::string::npos, page.find("Width=\"816.01\" Height=\"1056.01\">")) << page;
    EXPECT_EQ(std::string::npos, page.find("ContentBox"));
    // Every piece must be found before the order is compared; npos is the largest size_t and would
    // otherwise make the comparisons below pass or fail for the wrong reason.
    for (const std::size_t at : {start, scaling, resources, path, resourcesEnd, watermark, end})
        ASSERT_NE(std::string::npos, at) << page;
    EXPECT_TRUE(start < scaling && scaling < resources && resources < path && path < resourcesEnd &&
                resourcesEnd < watermark && watermark < end)
        << page;
    // The default turn of 45 degrees about the page centre: cos 45° = sin 45° = 0.707107, and 816
    // / 2 = 408, 1056 / 2 = 528.
    EXPECT_NE(std::string::npos, page.find("RenderTransform=\"0.707107,-0.707107,0.707107,0.707107,408.00,528.00\""));
}

TEST_F(PrepWatermarkTest, ThreePagesOfTwoDocumentsShareOneFontPartAndTheFirstPageHasItsOwnText)
{
    // Custom settings pick the text by page, Transparent with outline draws both under and over
    // the content, and the document tickets exercise the path where pages carry no ticket of their
    // own.
    const std::string ticket = kLetter + WatermarkFeature("On", {{"CustomSettings", "On"}, {"OverlayMethod", "Transparent"},
                                                                  {"OutlineTxt", "On"}}) +
                               Container("PageWatermarkData", TextSettings("CustomWatermarkSettingsFirst", "FIRST") +
                                                                  TextSettings("CustomWatermarkSettingsOther", "OTHER"));
    ASSERT_EQ(S_OK, RunJob({2, 1}, ticket, false, &job, &pipeline));
    // Three pages yet exactly one new part: the font part is made once for the job and shared, and
    // the document tickets add no part.
    ASSERT_EQ(1u, pipeline.consumer->Count(SentKind::NewEmptyPart)) << "one font part, no ticket part";
    std::string fontPart;
    for (const SentRecord& record : pipeline.consumer->records) {
        if (record.kind == SentKind::NewEmptyPart)
            fontPart = record.uri;
    }
    EXPECT_EQ(".odttf", fontPart.substr(fontPart.size() - 6));
    // Page 3 opens the second document yet gets OTHER: first and other pages are counted across
    // the whole job, not per document.
    const char* texts[] = {"FIRST", "OTHER", "OTHER"};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string& page = job.pages[i]->Content();
        const std::string text = std::string("UnicodeString=\"") + texts[i] + "\"";
        std::size_t count = 0;
        for (std::size_t at = page.find(text); at != std::string::npos; at = page.find(text, at + 1))
            ++count;
        // An outlined transparent watermark is nine Glyphs (eight offset copies and the text
        // itself), drawn once under the content and once over it, so 2 × 9 = 18.
        EXPECT_EQ(18u, count) << "nine outline Glyphs before the content and nine after: " << page;
        EXPECT_NE(std::string::npos, page.find("FontUri=\"" + fontPart + "\""));
        const std::size_t before = page.find("<Canvas><Glyphs");
        const std::size_t content = page.find("<Path Data");
        // The copy over the content is wrapped in a half-opaque Canvas; the copy under it is not.
        const std::size_t after = page.find("<Canvas Opacity=\"0.5\"><Glyphs");
        EXPECT_TRUE(before < content && content < after) << page;
        // Each page links the one shared font part as its only resource.
        ASSERT_EQ(1u, job.pages[i]->resources.size()) << "the font part attached to every page";
    }
}

TEST_F(PrepWatermarkTest, NothingToDrawLeavesThePageAlone)
{
    // A settings container whose Type is None, so the feature is On but there is nothing to draw.
    const std::string none = Container("WatermarkSettings", Member("ID", "integer", "1") + Member("Type", "string", "None"));
    // Three ways to draw nothing: feature On with Type None, feature Off with text, and text with
    // no PageWatermark feature at all.
    for (const std::string& ticket :
         {kLetter + WatermarkFeature("On") + Container("PageWatermarkData", none),
          kLetter + WatermarkFeature("Off") + Container("PageWatermarkData", TextSettings("WatermarkSettings", "X")),
          kLetter + Container("PageWatermarkData", TextSettings("WatermarkSettings", "X"))}) {
        // A fresh job per ticket, since the fixture's job would otherwise keep the pages of
        // earlier iterations.
        WatermarkJob plain;
        ASSERT_EQ(S_OK, RunJob({1}, ticket, true, &plain, &pipeline));
        // Byte for byte unchanged: with no watermark the page is not rewritten at all, not even to
        // drop ContentBox.
        EXPECT_EQ(kPageMarkup, plain.pages[0]->Content());
        // With nothing drawn no font part is made.
        EXPECT_EQ(0u, pipeline.consumer->Count(SentKind::NewEmptyPart));
    }
}

// Watermark settings out of any sensible range, as a job's own ticket may give them: brought into
// bounds, or the watermark left out, each with a warning that names the setting.
struct HostileSetting {
    // Test name printed by PrintTo and used for the instance name.
    const char* name;
    std::string fontSize;
    std::string text;
    std::string fontName;
    std::string drawn;  // what the page holds; empty: no watermark
    std::string warning;
};

// Lets gtest print a row by its name alone instead of dumping strings of 100000 characters.
void PrintTo(const HostileSetting& row, std::ostream* out) { *out << row.name; }

// All members up to FontName, unlike TextSettings, so FontSize, Text and FontName are all read
// from the row.
std::string FullSettings(const HostileSetting& row)
{
    return Container("WatermarkSettings", Member("ID", "integer", "1") + Member("Type", "string", "Text") +
                                              Member("PostionX", "integer", "0") + Member("PostionY", "integer", "0") +
                                              Member("FontColor", "integer", "12632256") +
                                              Member("FontSize", "integer", row.fontSize) + Member("Text", "string", row.text) +
                                              Member("Angle", "integer", "45") + Member("FontName", "string", row.fontName));
}

// Font sizes are in points and come out in 1/96 inch: 1 point gives 1, and 1000 points give 1000 ×
// 96 / 72 = 1333.3, drawn as 1333.
const HostileSetting kHostileSettings[] = {
    {"NegativeFontSize", "-5", "X", "Arial", "FontRenderingEmSize=\"1\"", "the watermark's FontSize -5 is not 1 to 1000 points: 1 is used"},
    {"ZeroFontSize", "0", "X", "Arial", "FontRenderingEmSize=\"1\"", "the watermark's FontSize 0 is not 1 to 1000 points: 1 is used"},
    {"LargestFontSize", "2147483647", "X", "Arial", "FontRenderingEmSize=\"1333\"",
     "the watermark's FontSize 2147483647 is not 1 to 1000 points: 1000 is used"},
    {"TextOfAHundredThousandCharacters", "72", std::string(100000, 'W'), "Arial",
     "UnicodeString=\"" + std::string(255, 'W') + "\"", "the watermark's Text of 100000 bytes is cut to its first 255 characters"},
    {"FontNameOfAHundredThousandCharacters", "72", "X", std::string(100000, 'F'), "",
     "no watermark: its FontName of 100000 bytes is longer than a font's name (31 characters)"},
};

// Derives from the fixture so each row gets the ticket setup and a fresh job and pipeline.
class PrepHostileWatermarkTest : public PrepWatermarkTest, public testing::WithParamInterface<HostileSetting> {};

TEST_P(PrepHostileWatermarkTest, IsBoundedOrLeftOutWithAWarningNamingTheSetting)
{
    std::vector<FilterMessage> messages;
    // Collects every message the filter reports during the job.
    SetFilterMessageSink([&](const FilterMessage& message) { messages.push_back(message); });
    const std::string ticket = kLetter + WatermarkFeature("On") + Container("PageWatermarkData", FullSettings(GetParam()));
    // Two pages, so the single message checked below shows the warning is given once per job and
    // not once per page.
    const HRESULT hr = RunJob({2}, ticket, true, &job, &pipeline);
    // The sink is cleared before any ASSERT can return early, so it never keeps a lambda that
    // captures the local messages after it is gone.
    SetFilterMessageSink({});
    ASSERT_EQ(S_OK, hr);
    for (const auto& page : job.pages) {
        const std::string& content = page->Content();
        // An empty drawn value means the row expects no watermark, so no Glyphs may appear
        // anywhere on the page.
        if (GetParam().drawn.empty())
            EXPECT_EQ(std::string::npos, content.find("<Glyphs")) << content;
        else
            EXPECT_NE(std::string::npos, content.find(GetParam().drawn)) << content.substr(0, 2000);
    }
    ASSERT_EQ(1u, messages.size()) << "told once for the job";
    EXPECT_EQ(GetParam().warning, messages[0].text);
}

// Instances are named after each row's name, for example
// Settings/PrepHostileWatermarkTest.ZeroFontSize/….
INSTANTIATE_TEST_SUITE_P(Settings, PrepHostileWatermarkTest, testing::ValuesIn(kHostileSettings),
                         [](const testing::TestParamInfo<HostileSetting>& row) { return std::string(row.param.name); });

} // namespace
