/*
 * Tests that CMarkupFeeder drives the XPSFEED entry points of a converter harness for one fixed
 * page. The feeder sends the page values first, then each element start, its attributes and its
 * end, and feeds a remote resource dictionary in place. Each test builds a test fixed page from
 * markup, feeds it through FeedPage, and compares the calls the ConverterHarness recorded, mostly
 * reduced by MarkupCalls to brief "call name=value" strings. Failure cases check the returned
 * HRESULT and the message written through the optional out-parameter. The CancelledJob fixture
 * registers a cancelling job before each test and removes it after, so only feeds that carry its
 * printer and job id see the cancellation.
 */
#include <gtest/gtest.h>
#include <utility>

#include "rip/MarkupFeeder.h"
#include "tests/rip/ConverterHarness.h"
#include "tests/support/TestParts.h"

namespace {

// Every test page has this part name: relative Sources are resolved against it, and failure
// messages begin with it.
constexpr char kPageUri[] = "/Documents/1/Pages/1.fpage";

using CTestDictionary = CTestPart<IPartResourceDictionary>;

ComPtr<CTestFixedPage> MakePage(const std::string& markup)
{
    return MakeTestObject<CTestFixedPage>(kPageUri, markup);
}

std::string LastMarkupCall(const ConverterHarness& harness)
{
    const auto calls = MarkupCalls(harness.Calls());
    return calls.empty() ? "<none>" : calls.back();
}

PageDeviceRecord A4Device()
{
    // These values reappear in the XpsSetPageDevice record checked below: 210000 and 297000 at the
    // third and fourth and at the seventh and eighth positions, 600 and 600 after them, then 2,
    // and 3, 3, 8 at the end.
    return {210000, 297000, 600, 600, 2, 3, 3, 8};
}

// Feeds page through XPSFEED into harness; gives the feed's result.
HRESULT FeedPage(ConverterHarness& harness, CTestFixedPage* page, const std::string& printerName = {},
                 std::uint32_t jobId = 0, std::string* message = nullptr)
{
    // Attach takes over the reference that new created without adding one, so the feeder is
    // released when this pointer leaves scope.
    ComPtr<CMarkupFeeder> feeder;
    // The feeder is bound to the harness's control and feed handles. An empty printer name and job
    // id 0 are the defaults; only the CancelledJob tests pass real ones.
    feeder.Attach(new CMarkupFeeder(page, A4Device(), harness.control, harness.feed, true, printerName, jobId));
    return feeder->Feed(page, message);
}

class MarkupFeederTest : public ::testing::Test {};

TEST_F(MarkupFeederTest, PageValuesComeBeforeTheMarkup)
{
    // Each test uses its own harness so that recorded calls never mix between tests.
    ConverterHarness harness;
    auto page = MakePage(R"(<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" Width="816" Height="1056"/>)");
    ASSERT_EQ(FeedPage(harness, page.Get()), S_OK);
    const auto calls = harness.Calls();
    // The index checks below need at least five recorded calls of every kind, not only markup
    // calls; calls 0 to 2 are not examined.
    ASSERT_GE(calls.size(), 5u);
    // The converter-resolution call and the page device call sit at fixed places ahead of the
    // first markup call, which is what the test name claims.
    EXPECT_EQ(calls[3].Call(), "XpsSetConvResAPI");
    EXPECT_EQ(calls[3].Number("page"), 1);
    EXPECT_EQ(calls[3].Number("callbacks"), 3);
    EXPECT_EQ(calls[4].Call(), "XpsSetPageDevice");
    EXPECT_EQ(calls[4].Get("values"),
              "[1,1,210000,297000,0,0,210000,297000,600,600,2,0,4,100,297000,297000,3,3,8]");
    // Attributes arrive in reverse markup order (Height before Width), xmlns is not sent, and a
    // self-closed root ends with XPSEndCurElem rather than by name.
    EXPECT_EQ(MarkupCalls(calls), (std::vector<std::string>{"XPSStartElem FixedPage", "XPSReadAtt Height=1056",
                                                            "XPSReadAtt Width=816", "XPSEndCurElem"}));
}

TEST_F(MarkupFeederTest, ElementsAttributesAndEnds)
{
    struct Case {
        const char* name;
        const char* markup;
        std::vector<std::string> expected;
    };
    // Each case is fed on its own and its whole markup call list is compared; the case name is
    // streamed on failure to identify it.
    const Case cases[] = {
        {"a Path with three attributes: reverse order, then end of the current element",
         R"(<FixedPage><Path Data="M 0,0 L 10,10" Fill="#FF000000" Opacity="0.5"/></FixedPage>)",
         {"XPSStartElem FixedPage", "XPSStartElem Path", "XPSReadAtt Opacity=0.5", "XPSReadAtt Fill=#FF000000",
          "XPSReadAtt Data=M 0,0 L 10,10", "XPSEndCurElem", "XPSEndElem FixedPage"}},
        {"a Canvas with one child ends by name, the child as the current element",
         R"(<FixedPage><Canvas><Path Data="M 1,1"/></Canvas></FixedPage>)",
         {"XPSStartElem FixedPage", "XPSStartElem Canvas", "XPSStartElem Path", "XPSReadAtt Data=M 1,1",
          "XPSEndCurElem", "XPSEndElem Canvas", "XPSEndElem FixedPage"}},
        {"an element with text only still ends as the current one; text never reaches the converter",
         R"(<FixedPage> <Canvas>text</Canvas> </FixedPage>)",
         {"XPSStartElem FixedPage", "XPSStartElem Canvas", "XPSEndCurElem", "XPSEndElem FixedPage"}},
        {"a non-Latin-1 name or value is sent empty, Latin-1 passes",
         "<FixedPage><\xE4\xB8\xAD caf\xC3\xA9=\"\xC3\xA9t\xC3\xA9\" d=\"\xE4\xB8\xAD\"><Path/></\xE4\xB8\xAD></FixedPage>",
         {"XPSStartElem FixedPage", "XPSStartElem ", "XPSReadAtt d=", "XPSReadAtt café=été", "XPSStartElem Path",
          "XPSEndCurElem", "XPSEndElem ", "XPSEndElem FixedPage"}},
        {"namespace declarations are not attributes; prefixed names stay qualified",
         R"(<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" xmlns:x="http://schemas.microsoft.com/xps/2005/06/resourcedictionary-key" xml:lang="en-US"><Path x:Key="p"/></FixedPage>)",
         {"XPSStartElem FixedPage", "XPSReadAtt xml:lang=en-US", "XPSStartElem Path", "XPSReadAtt x:Key=p",
          "XPSEndCurElem", "XPSEndElem FixedPage"}},
        {"the UnicodeString of a Glyphs reaches the converter as UTF-16",
         R"(<FixedPage><Glyphs UnicodeString="中文 €" FontUri="/f.ttf"/></FixedPage>)",
         {"XPSStartElem FixedPage", "XPSStartElem Glyphs", "XPSReadAtt FontUri=/f.ttf",
          "XPSReadAtt UnicodeString=中文 €", "XPSEndCurElem", "XPSEndElem FixedPage"}},
    };
    // A fresh harness and page per case keep the calls of earlier cases out of the comparison.
    for (const Case& c : cases) {
        ConverterHarness harness;
        auto page = MakePage(c.markup);
        EXPECT_EQ(FeedPage(harness, page.Get()), S_OK) << c.name;
        EXPECT_EQ(MarkupCalls(harness.Calls()), c.expected) << c.name;
    }
}

TEST_F(MarkupFeederTest, RemoteDictionaryIsFedInPlace)
{
    ConverterHarness harness;
    // The relative Source resolves against the page's part name: "../Resources/shared.dict" from
    // "/Documents/1/Pages/1.fpage" gives "/Documents/1/Resources/shared.dict".
    auto page = MakePage(R"(<FixedPage><FixedPage.Resources><ResourceDictionary Source="../Resources/shared.dict"/></FixedPage.Resources><Path Fill="{StaticResource b}"/></FixedPage>)");
    auto dictionary = MakeTestObject<CTestDictionary>(
        "/Documents/1/Resources/shared.dict",
        R"(<ResourceDictionary xmlns="http://schemas.microsoft.com/xps/2005/06" xmlns:x="http://schemas.microsoft.com/xps/2005/06/resourcedictionary-key"><SolidColorBrush x:Key="b" Color="#FF0000FF"/></ResourceDictionary>)");
    // Found only under the name resolved against the page's.
    page->resources["/Documents/1/Resources/shared.dict"] = dictionary.Get();

    ASSERT_EQ(FeedPage(harness, page.Get()), S_OK);
    const auto calls = harness.Calls();
    // The dictionary's markup follows the end of the referencing element and comes before
    // FixedPage.Resources ends; its root is ended by name because it has a child.
    EXPECT_EQ(MarkupCalls(calls),
              (std::vector<std::string>{
                  "XPSStartElem FixedPage", "XPSStartElem FixedPage.Resources", "XPSStartElem ResourceDictionary",
                  "XPSReadAtt Source=../Resources/shared.dict", "XPSEndCurElem",
                  // the dictionary part, root included
                  "XPSStartElem ResourceDictionary", "XPSStartElem SolidColorBrush", "XPSReadAtt Color=#FF0000FF",
                  "XPSReadAtt x:Key=b", "XPSEndCurElem", "XPSEndElem ResourceDictionary",
                  // back on the page
                  "XPSEndElem FixedPage.Resources", "XPSStartElem Path", "XPSReadAtt Fill={StaticResource b}",
                  "XPSEndCurElem", "XPSEndElem FixedPage"}));
    // The dictionary gets no page values of its own.
    int pageDevices = 0;
    // Counting over all calls, not just markup ones, shows that the page device values were sent
    // only once.
    for (const auto& call : calls)
        pageDevices += call.Call() == "XpsSetPageDevice";
    EXPECT_EQ(pageDevices, 1);
}

TEST_F(MarkupFeederTest, DictionaryNamingAnotherDictionaryIsNotFollowed)
{
    // A dictionary part that names itself (or another) by Source: only the page's own reference is
    // followed, so a package that loops cannot recurse without end.
    ConverterHarness harness;
    // This Source is absolute, so it is looked up unchanged.
    auto page = MakePage(R"(<FixedPage><ResourceDictionary Source="/loop.dict"/></FixedPage>)");
    auto dictionary = MakeTestObject<CTestDictionary>(
        "/loop.dict", R"(<ResourceDictionary><ResourceDictionary Source="/loop.dict"/></ResourceDictionary>)");
    page->resources["/loop.dict"] = dictionary.Get();

    ASSERT_EQ(FeedPage(harness, page.Get()), S_OK);
    // The inner Source is sent as an ordinary attribute and its element ends as the current one;
    // the dictionary's markup appears only once.
    EXPECT_EQ(MarkupCalls(harness.Calls()),
              (std::vector<std::string>{"XPSStartElem FixedPage", "XPSStartElem ResourceDictionary",
                                        "XPSReadAtt Source=/loop.dict", "XPSEndCurElem",
                                        "XPSStartElem ResourceDictionary", "XPSStartElem ResourceDictionary",
                                        "XPSReadAtt Source=/loop.dict", "XPSEndCurElem",
                                        "XPSEndElem ResourceDictionary", "XPSEndElem FixedPage"}));
}

// A page printed without its resources would lose content: a dictionary that cannot be fed ends
// the page with a message naming the page and the Source, whatever is wrong with it.
TEST_F(MarkupFeederTest, ADictionaryThatCannotBeFedFailsThePage)
{
    struct Case {
        const char* source;
        HRESULT result;
        const char* why;
    };
    // Each case gives a Source, the HRESULT expected from the feed and a fragment the message must
    // contain. "../../../../r.dict" climbs four levels from "/Documents/1/Pages/", which has only
    // three, so it leaves the package. The font part exists but is not a dictionary, and the
    // broken dictionary never closes its root.
    const Case cases[] = {
        {"/missing.dict", ResultNotFound, "not a resource of the page"},
        {"", HRESULT_FROM_WIN32(ERROR_INVALID_DATA), "does not name a part"},
        {"http://example.com/r.dict", HRESULT_FROM_WIN32(ERROR_INVALID_DATA), "does not name a part"},
        {"file:///etc/r.dict", HRESULT_FROM_WIN32(ERROR_INVALID_DATA), "does not name a part"},
        {"../../../../r.dict", HRESULT_FROM_WIN32(ERROR_INVALID_DATA), "does not name a part"},
        {"/Documents/1/Resources/font.odttf", E_NOINTERFACE, "not a resource dictionary"},
        {"/Documents/1/Resources/broken.dict", HRESULT_FROM_WIN32(ERROR_INVALID_DATA), "could not be fed: /Documents/1/Resources/broken.dict: "},
    };
    for (const Case& c : cases) {
        ConverterHarness harness;
        // The Source is spliced into the attribute unescaped; none of the table's sources contains
        // a quote.
        auto page = MakePage(std::string(R"(<FixedPage><ResourceDictionary Source=")") + c.source + R"("/><Path/></FixedPage>)");
        // Both parts are registered in every case, so the Source alone decides which failure
        // occurs.
        auto font = MakeTestObject<CTestFontPart>("/Documents/1/Resources/font.odttf", "font");
        auto broken = MakeTestObject<CTestDictionary>("/Documents/1/Resources/broken.dict", "<ResourceDictionary>");
        page->resources["/Documents/1/Resources/font.odttf"] = font.Get();
        page->resources["/Documents/1/Resources/broken.dict"] = broken.Get();
        std::string message;
        EXPECT_EQ(FeedPage(harness, page.Get(), {}, 0, &message), c.result) << c.source;
        // rfind with start 0 returns 0 only when the message begins with the page name followed by
        // the quoted Source.
        EXPECT_EQ(message.rfind(std::string(kPageUri) + ": ResourceDictionary Source \"" + c.source + "\" ", 0), 0u) << message;
        EXPECT_NE(message.find(c.why), std::string::npos) << message;
        // The failing dictionary must stop the feed before the page's root is ended normally.
        EXPECT_NE(LastMarkupCall(harness), "XPSEndElem FixedPage") << c.source;
    }
}

class CancelledJob : public MarkupFeederTest {
protected:
    static constexpr char kPrinter[] = "Cancel Test Printer";
    static constexpr std::uint32_t kJob = 4711;
    void SetUp() override
    {
        SpoolerAddPrinter(kPrinter);
        JobInfo job;
        job.jobId = kJob;
        job.printerName = kPrinter;
        // Printing and deleting are both set, so the job reads as one being cancelled while it
        // prints.
        job.status = JOB_STATUS_PRINTING | JOB_STATUS_DELETING;
        SpoolerAddJob(job);
    }
    // Only the job is removed; the printer stays registered.
    void TearDown() override { SpoolerRemoveJob(kJob); }
};

TEST_F(CancelledJob, StopsAtTheEndOfTheNextImageBrush)
{
    ConverterHarness harness;
    auto page = MakePage(R"(<FixedPage><Path><Path.Fill><ImageBrush ImageSource="/i.png"/></Path.Fill></Path><Path Data="M 2,2"/></FixedPage>)");
    // The printer name and job id match the registered job, so the feeder can find it cancelled.
    EXPECT_EQ(FeedPage(harness, page.Get(), kPrinter, kJob), HRESULT_FROM_WIN32(ERROR_PRINT_CANCELLED));
    // The converter writes a page's markup lines when the page ends, or with its next line: here
    // the close.
    EXPECT_EQ(harness.prnCore.PrnCtrlXPS2SPDLClose(std::exchange(harness.conversion, nullptr)), 1);
    // The feed stops once the ImageBrush element ends: the second Path and the closing elements of
    // Path.Fill, Path and FixedPage are never sent.
    EXPECT_EQ(MarkupCalls(harness.Calls()),
              (std::vector<std::string>{"XPSStartElem FixedPage", "XPSStartElem Path", "XPSStartElem Path.Fill",
                                        "XPSStartElem ImageBrush", "XPSReadAtt ImageSource=/i.png",
                                        "XPSEndCurElem"}));
}

TEST_F(CancelledJob, PageWithoutImageBrushIsNotStopped)
{
    ConverterHarness harness;
    // With no ImageBrush on the page the cancelled job has no stopping point, so the root's end is
    // still the last call.
    auto page = MakePage(R"(<FixedPage><Path Data="M 2,2"/><Glyphs UnicodeString="x"/></FixedPage>)");
    EXPECT_EQ(FeedPage(harness, page.Get(), kPrinter, kJob), S_OK);
    EXPECT_EQ(LastMarkupCall(harness), "XPSEndElem FixedPage");
}

TEST_F(CancelledJob, AnotherJobIsNotStopped)
{
    ConverterHarness harness;
    auto page = MakePage(R"(<FixedPage><ImageBrush/><Path/></FixedPage>)");
    // Job id 4712 is not registered, so the ImageBrush here stops nothing.
    EXPECT_EQ(FeedPage(harness, page.Get(), kPrinter, kJob + 1), S_OK);
}

TEST_F(MarkupFeederTest, MissingXpsFeedFailsThePageBeforeAnyCall)
{
    ConverterHarness harness;
    auto page = MakePage("<FixedPage/>");
    // A driver directory that holds no converter libraries.
    const std::string empty = ::testing::TempDir() + "/no-driver";
    std::string message;
    HRESULT hr;
    {
        // The braces limit the lifetime of elsewhere to the feed call.
        ScopedDriverDirectory elsewhere(empty);
        hr = FeedPage(harness, page.Get(), {}, 0, &message);
    }
    EXPECT_EQ(hr, E_FAIL);
    // The message names the full path tried, the driver directory followed by "/3/libxpsfeed.so".
    EXPECT_NE(message.find(empty + "/3/libxpsfeed.so"), std::string::npos) << message;
    // The feed fails before sending any markup call.
    EXPECT_TRUE(MarkupCalls(harness.Calls()).empty());
}

TEST_F(MarkupFeederTest, MalformedMarkupFailsWithThePartName)
{
    ConverterHarness harness;
    // Path is never closed before </FixedPage>; only failure and the part name in the message are
    // required, not a particular code.
    auto page = MakePage("<FixedPage><Path></FixedPage>");
    std::string message;
    EXPECT_TRUE(FAILED(FeedPage(harness, page.Get(), {}, 0, &message)));
    EXPECT_NE(message.find(kPageUri), std::string::npos) << message;
}

} // namespace
