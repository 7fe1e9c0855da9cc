// The pages the layout filter writes: empty pages, composed pages with embedded logical pages,
// pages shifted in place, border lines; and that what they hold stays well-formed and valid.
#include <gtest/gtest.h>

#include "layout/ComposedPage.h"
#include "layout/PageEmbedder.h"
#include "layout/PageNamespace.h"
#include "layout/PageWrapper.h"
#include "markup/MarkupCopier.h"
#include "platform/xml/XmlDocument.h"
#include "tests/support/TestConsumer.h"
#include "tests/support/TestParts.h"

namespace {

constexpr char kXps[] = "http://schemas.microsoft.com/xps/2005/06";
constexpr char kOpenXps[] = "http://schemas.openxps.org/oxps/v1.0";
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

class OutputMarkupTest : public ::testing::Test {
protected:
    // Reads back what a part made through the test consumer holds; the cast takes for granted that
    // the consumer hands out CTestFixedPage objects, so the text can be compared as a string.
    std::string ContentOf(const NewPagePart& part) { return static_cast<CTestFixedPage*>(part.page.Get())->Content(); }

    // gtest builds a new fixture for each test, so each test starts with a fresh consumer and no
    // parts left over from an earlier test.
    ComPtr<CTestConsumer> consumer = MakeTestObject<CTestConsumer>();
};

TEST_F(OutputMarkupTest, AnEmptyA4PageInTheJobsNamespace)
{
    // The same A4 page is made once per namespace, and the expected root repeats that namespace as
    // its default xmlns, so the job's namespace is taken over unchanged.
    for (const char* ns : {kXps, kOpenXps}) {
        NewPagePart page;
        // The size is given in micrometres and comes out in 1/96 inch with two decimals: 210000 µm
        // is written as 793.71 and 297000 µm as 1122.53.
        ASSERT_EQ(MakeEmptyPage(consumer.Get(), "/LO_Empty_0.xml", 210000, 297000, ns, &page), S_OK);
        EXPECT_EQ(ContentOf(page), std::string(kDeclaration) +
                                       "<FixedPage Width=\"793.71\" Height=\"1122.53\" xml:lang=\"en-US\" xmlns=\"" + ns +
                                       "\"></FixedPage>");
        // MakeEmptyPage has already closed the page by the time it returns, so nothing is left for
        // the caller to finish.
        EXPECT_TRUE(static_cast<CTestFixedPage*>(page.page.Get())->Closed());
    }
}

// A composed page of two embedded pages, closed; its text.
std::string Compose(CTestConsumer* consumer, const Gdiplus::Matrix& sheet, std::initializer_list<CTestFixedPage*> pages,
                    const SheetBorder& border = {}, const char* ns = kXps)
{
    // The sheet is US Letter in micrometres (215900 × 279400), which the composed root writes as
    // Width 816.01 and Height 1056.01; sheet is the transform for the whole sheet.
    ComposedPage composed;
    EXPECT_EQ(OpenComposedPage(consumer, "/LO_NUpPage_0.xml", 215900, 279400, sheet, ns, &composed), S_OK);
    composed.border = border;
    // Cell i is moved 400·i to the right, so the second page lands at x = 400; every cell gets the
    // same 400 × 500 clip.
    float shift = 0;
    for (CTestFixedPage* page : pages) {
        SheetEntry entry;
        entry.transform.Translate(shift, 0);
        entry.clip = {0, 0, 400, 500};
        shift += 400;
        std::string error;
        // On failure EmbedPage fills error, and the error is streamed into the failure message so
        // a broken page shows why it failed.
        EXPECT_EQ(EmbedPage(page, &composed, entry, &error), S_OK) << error;
    }
    // Keeps a reference to the output page of its own, so its text can still be read after
    // CloseComposedPage has finished the composed page.
    const ComPtr<IFixedPage> part = composed.part.page;
    EXPECT_EQ(CloseComposedPage(&composed), S_OK);
    return static_cast<CTestFixedPage*>(part.Get())->Content();
}

TEST_F(OutputMarkupTest, TwoPagesOnOneSheetWithoutShift)
{
    auto first = MakeTestObject<CTestFixedPage>(
        "/Documents/1/Pages/1.fpage",
        R"(<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" xmlns:x="http://schemas.microsoft.com/xps/2005/06/resourcedictionary-key" Width="816" Height="1056" xml:lang="en-US">)"
        R"(<FixedPage.Resources><ResourceDictionary><SolidColorBrush x:Key="b" Color="#FF0000"/></ResourceDictionary></FixedPage.Resources>)"
        R"(<Glyphs Name="Title" FontUri="../Resources/a.odttf" UnicodeString="R&amp;D &lt;1&gt;" OriginX="1" OriginY="2" FontRenderingEmSize="12" Fill="{StaticResource b}"/>)"
        R"(<Canvas Name="Title"><Path Data="M 0,0 L 1,1" Stroke="#000000"/></Canvas></FixedPage>)");
    auto second = MakeTestObject<CTestFixedPage>(
        "/Documents/1/Pages/2.fpage",
        R"(<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" Width="816" Height="1056"><Path Name="Title" Data="M 0,0" Fill="#FF000000"/></FixedPage>)");
    // Both pages name an element "Title". The expected output shows them as P1_Title and P2_Title,
    // numbered by cell, so names stay unique on the composed page.
    const std::string composed = Compose(consumer.Get(), Gdiplus::Matrix(), {first.Get(), second.Get()});
    // The root keeps only the size, language and namespace. xmlns:x moves onto the first cell's
    // Canvas, FixedPage.Resources becomes Canvas.Resources, and the relative FontUri is made
    // absolute against /Documents/1/Pages/. The escaped text is written once, with no second
    // escaping.
    EXPECT_EQ(composed,
              std::string(kDeclaration) +
                  R"(<FixedPage Width="816.01" Height="1056.01" xml:lang="en-US" xmlns="http://schemas.microsoft.com/xps/2005/06">)"
                  R"(<Canvas xmlns:x="http://schemas.microsoft.com/xps/2005/06/resourcedictionary-key" RenderTransform="1.000000,0.000000,0.000000,1.000000,0.000,0.000" Clip="M 0.00,0.00 L 400.00,0.00 L 400.00,500.00 L 0.00,500.00 Z">)"
                  R"(<Canvas.Resources><ResourceDictionary><SolidColorBrush x:Key="b" Color="#FF0000"/></ResourceDictionary></Canvas.Resources>)"
                  R"(<Glyphs Name="P1_Title" FontUri="/Documents/1/Resources/a.odttf" UnicodeString="R&amp;D &lt;1&gt;" OriginX="1" OriginY="2" FontRenderingEmSize="12" Fill="{StaticResource b}"/>)"
                  R"(<Canvas Name="P1_Title"><Path Data="M 0,0 L 1,1" Stroke="#000000"/></Canvas></Canvas>)"
                  R"(<Canvas RenderTransform="1.000000,0.000000,0.000000,1.000000,400.000,0.000" Clip="M 0.00,0.00 L 400.00,0.00 L 400.00,500.00 L 0.00,500.00 Z">)"
                  R"(<Path Name="P2_Title" Data="M 0,0" Fill="#FF000000"/></Canvas></FixedPage>)");
    // An independent parser reads it back: two cells, the text as it was.
    ComPtr<CXmlDocument> document;
    ASSERT_EQ(CXmlDocument::Create(document.Put()), S_OK);
    ASSERT_EQ(document->LoadXml(composed), S_OK) << document->ParseError();
    // Binds the prefix x to the XPS namespace so the XPath below can name the unprefixed elements
    // of the default namespace.
    ASSERT_EQ(document->SetSelectionNamespaces({{"x", kXps}}), S_OK);
    XmlNode glyphs;
    ASSERT_EQ(document->SelectSingleNode("/x:FixedPage/x:Canvas/x:Glyphs", &glyphs), S_OK);
    std::string text;
    ASSERT_TRUE(glyphs.GetAttribute("UnicodeString", &text));
    // The parser unescapes the value to R&D <1>. That shows each entity was written exactly once:
    // a doubled escape would read back as &amp;.
    EXPECT_EQ(text, "R&D <1>");
}

TEST_F(OutputMarkupTest, AShiftedSheetHasAnOuterCanvasAndTheBorderIsDrawnLast)
{
    // Made with only a part name, so the page's markup is whatever CTestFixedPage supplies by
    // default.
    auto page = MakeTestObject<CTestFixedPage>("/Documents/1/Pages/1.fpage");
    Gdiplus::Matrix shift;
    shift.Translate(18.9f, 0);
    SheetBorder border;
    // A broken line with a thickness and a dash of many decimals, to show that the border path
    // rounds both to two places.
    border.kind = BorderLine::BreakLine;
    border.thickness = 0.3023660f;
    border.dash = 6.387482f;
    border.horizontal.push_back({10, 20, 30});
    border.vertical.push_back({40, 50, 60});
    // A non-identity sheet transform: the expected text shows that the cells are then wrapped in
    // an outer Canvas moved by 18.90 and clipped to the sheet's 816.01 × 1056.01.
    const std::string composed = Compose(consumer.Get(), shift, {page.Get()}, border, kOpenXps);
    EXPECT_NE(composed.find(R"(xmlns="http://schemas.openxps.org/oxps/v1.0"><Canvas RenderTransform="1.00,0.00,0.00,1.00,18.90,0.00" Clip="M 0,0 L 816.01,0 L 816.01,1056.01 L 0, 1056.01 Z">)"),
              std::string::npos)
        << composed;
    // Each horizontal entry {x, y, x2} is written as "M x,y H x2" and each vertical one as "M x,y
    // V y2". Both go into one dashed path, the last child before the outer Canvas and the page
    // close, so it is drawn over the cells.
    EXPECT_NE(composed.find(R"(<Path Stroke="#000000" StrokeDashArray="6.39 6.39" StrokeThickness="0.30" Data="M 10.00,20.00 H 30.00 M 40.00,50.00 V 60.00 " /></Canvas></FixedPage>)"),
              std::string::npos)
        << composed;
}

TEST_F(OutputMarkupTest, APageWithoutAKnownClipIsClippedToItsOwnSize)
{
    auto page = MakeTestObject<CTestFixedPage>("/p.fpage", R"(<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" Width="100" Height="50.5"/>)");
    ComposedPage composed;
    // 26458 µm is 100.00 in 1/96 inch. The default SheetEntry gives no clip, so the clip is taken
    // from the page's own Width 100 and Height 50.5.
    ASSERT_EQ(OpenComposedPage(consumer.Get(), "/LO_NUpPage_0.xml", 26458, 26458, Gdiplus::Matrix(), kXps, &composed), S_OK);
    std::string error;
    ASSERT_EQ(EmbedPage(page.Get(), &composed, SheetEntry(), &error), S_OK) << error;
    const ComPtr<IFixedPage> part = composed.part.page;
    ASSERT_EQ(CloseComposedPage(&composed), S_OK);
    EXPECT_NE(static_cast<CTestFixedPage*>(part.Get())->Content().find(R"(Clip="M 0,0 L 100.00,0 L 100.00,50.50 L 0, 50.50 Z"/></FixedPage>)"),
              std::string::npos);
}

TEST_F(OutputMarkupTest, APageThatCannotBeReadEndsTheEmbeddingWithItsName)
{
    // The unclosed <Path> makes the part malformed, so reading it must fail.
    auto broken = MakeTestObject<CTestFixedPage>("/Documents/1/Pages/9.fpage", R"(<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" Width="816" Height="1056"><Path></FixedPage>)");
    ComposedPage composed;
    ASSERT_EQ(OpenComposedPage(consumer.Get(), "/LO_NUpPage_0.xml", 26458, 26458, Gdiplus::Matrix(), kXps, &composed), S_OK);
    std::string error;
    EXPECT_EQ(EmbedPage(broken.Get(), &composed, SheetEntry(), &error), HRESULT_FROM_WIN32(ERROR_INVALID_DATA));
    // rfind at position 0 checks that the message starts with the part name, so the failing page
    // can be found among many.
    EXPECT_EQ(error.rfind("/Documents/1/Pages/9.fpage", 0), 0u) << error;
    // Once an embed has failed, closing the composed page must also report failure, so a
    // half-written sheet is not sent as if whole.
    EXPECT_TRUE(FAILED(CloseComposedPage(&composed))) << "the lost output stays lost";
}

TEST_F(OutputMarkupTest, APageIsShiftedInPlaceAndKeepsItsMarkupWhenItCannotBeRead)
{
    auto page = MakeTestObject<CTestFixedPage>(
        "/Documents/1/Pages/1.fpage",
        R"(<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" Width="816" Height="1056"><FixedPage.Resources><ResourceDictionary/></FixedPage.Resources><Path Data="M 0,0" Fill="#FF000000"/></FixedPage>)");
    Gdiplus::Matrix shift;
    shift.Translate(18.9f, 0);
    std::string error;
    // Unlike embedding, the root stays as written: Width stays 816 rather than 816.01 and the
    // attributes keep their order. Only an inner Canvas with the transform and a clip of the
    // page's own size is added, and the resources move onto it.
    ASSERT_EQ(WrapPageInPlace(page.Get(), shift, &error), S_OK) << error;
    EXPECT_EQ(page->Content(),
              std::string(kDeclaration) +
                  R"(<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" Width="816" Height="1056">)"
                  R"(<Canvas RenderTransform="1.000000,0.000000,0.000000,1.000000,18.900,0.000" Clip="M 0,0 L 816.00,0 L 816.00,1056.00 L 0, 1056.00 Z">)"
                  R"(<Canvas.Resources><ResourceDictionary/></Canvas.Resources><Path Data="M 0,0" Fill="#FF000000"/></Canvas></FixedPage>)");

    const std::string broken = R"(<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" Width="816" Height="1056"><Path></FixedPage>)";
    auto bad = MakeTestObject<CTestFixedPage>("/Documents/1/Pages/2.fpage", broken);
    // A malformed page is refused with ERROR_INVALID_DATA and left byte for byte as it was, so a
    // later stage still gets the original markup.
    EXPECT_EQ(WrapPageInPlace(bad.Get(), shift, &error), HRESULT_FROM_WIN32(ERROR_INVALID_DATA));
    EXPECT_EQ(bad->Content(), broken);
}

// Sizes are read as every filter reads markup numbers: blanks and a leading "+" are no fault, and
// a size that is no finite number above 0 ends the shift with a reason (never a Clip of 0 or nan).
TEST_F(OutputMarkupTest, APageSizeIsReadAsEveryFilterReadsItAndAnUnusableOneIsRefused)
{
    struct Row {
        const char* width;
        const char* clipWidth;  // empty: refused
    };
    // Accepted widths show the leading "+", the surrounding blanks and a fraction (816.5 clips at
    // 816.50). nan, inf, 0, -5, 1e39 and the trailing junk in "8x" must all be refused.
    const Row rows[] = {{"816", "816.00"}, {"+816", "816.00"}, {" 816 ", "816.00"}, {"816.5", "816.50"},
                        {"nan", ""},      {"inf", ""},        {"0", ""},          {"-5", ""},
                        {"1e39", ""},     {"8x", ""}};
    Gdiplus::Matrix shift;
    shift.Translate(18.9f, 0);
    for (const Row& row : rows) {
        const std::string markup = std::string(R"(<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" Width=")") +
                                   row.width + R"(" Height="1056"><Path Data="M 0,0" Fill="#FF000000"/></FixedPage>)";
        auto page = MakeTestObject<CTestFixedPage>("/Documents/1/Pages/1.fpage", markup);
        std::string error;
        // The same shift is applied to each row, so the only thing that varies is how the Width is
        // read.
        const HRESULT hr = WrapPageInPlace(page.Get(), shift, &error);
        if (*row.clipWidth) {
            ASSERT_EQ(hr, S_OK) << row.width << ": " << error;
            EXPECT_NE(page->Content().find(std::string("Clip=\"M 0,0 L ") + row.clipWidth + ",0 L "), std::string::npos)
                << row.width << ": " << page->Content();
        } else {
            // A refused size gives E_INVALIDARG, not the ERROR_INVALID_DATA used for malformed
            // markup, so callers can tell an unusable size from unreadable XML.
            EXPECT_EQ(hr, E_INVALIDARG) << row.width;
            EXPECT_NE(error.find("/Documents/1/Pages/1.fpage"), std::string::npos) << error;
            EXPECT_NE(error.find("no usable Width and Height"), std::string::npos) << error;
            EXPECT_EQ(page->Content(), markup) << "the page keeps its markup";
        }
        // Embedding (N-up) reads the size alike.
        ComposedPage composed;
        ASSERT_EQ(OpenComposedPage(consumer.Get(), "/LO_NUpPage_0.xml", 26458, 26458, Gdiplus::Matrix(), kXps, &composed), S_OK);
        EXPECT_EQ(SUCCEEDED(EmbedPage(page.Get(), &composed, SheetEntry(), &error)), *row.clipWidth != '\0') << row.width;
        // The close result is not checked, because this loop tests only whether the embed accepts
        // the size.
        CloseComposedPage(&composed);
    }
}

// A page written with a prefix is shifted as any other: the Canvas added inside it belongs to the
// page's markup namespace.
TEST_F(OutputMarkupTest, APrefixedPageIsShiftedWithItsNamespaceAsTheDefault)
{
    // The whole page uses the prefix x: for the XPS namespace and has no default namespace.
    auto page = MakeTestObject<CTestFixedPage>(
        "/Documents/1/Pages/1.fpage",
        R"(<x:FixedPage xmlns:x="http://schemas.microsoft.com/xps/2005/06" Width="816" Height="1056"><x:FixedPage.Resources><x:ResourceDictionary/></x:FixedPage.Resources><x:Path Data="M 0,0" Fill="#FF000000"/></x:FixedPage>)");
    Gdiplus::Matrix shift;
    shift.Translate(18.9f, 0);
    std::string error;
    ASSERT_EQ(WrapPageInPlace(page.Get(), shift, &error), S_OK) << error;
    // The root is written unprefixed, with a default xmlns added after the attributes it had. The
    // new Canvas and Canvas.Resources are unprefixed too, while the copied children keep their x:
    // prefix, which the kept declaration still resolves.
    EXPECT_EQ(page->Content(),
              std::string(kDeclaration) +
                  R"(<FixedPage xmlns:x="http://schemas.microsoft.com/xps/2005/06" Width="816" Height="1056" xmlns="http://schemas.microsoft.com/xps/2005/06">)"
                  R"(<Canvas RenderTransform="1.000000,0.000000,0.000000,1.000000,18.900,0.000" Clip="M 0,0 L 816.00,0 L 816.00,1056.00 L 0, 1056.00 Z">)"
                  R"(<Canvas.Resources><x:ResourceDictionary/></Canvas.Resources><x:Path Data="M 0,0" Fill="#FF000000"/></Canvas></FixedPage>)");
    ComPtr<CXmlDocument> document;
    ASSERT_EQ(CXmlDocument::Create(document.Put()), S_OK);
    ASSERT_EQ(document->LoadXml(page->Content()), S_OK) << document->ParseError();
    ASSERT_EQ(document->SetSelectionNamespaces({{"x", kXps}}), S_OK);
    XmlNode path;
    // The XPath finds Path under the new Canvas, so the added elements and the prefixed ones share
    // one namespace after parsing.
    EXPECT_EQ(document->SelectSingleNode("/x:FixedPage/x:Canvas/x:Path", &path), S_OK) << "every element in the namespace";
}

// An embedded page keeps the markup compatibility declarations with the elements they govern.
TEST_F(OutputMarkupTest, AnEmbeddedPageKeepsItsIgnorableDeclarations)
{
    auto page = MakeTestObject<CTestFixedPage>(
        "/Documents/1/Pages/1.fpage",
        R"(<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" xmlns:v="http://example.com/v" mc:Ignorable="v" Width="816" Height="1056"><v:Thing/><Path Data="M 0,0" Fill="#FF000000"/></FixedPage>)");
    const std::string composed = Compose(consumer.Get(), Gdiplus::Matrix(), {page.Get()});
    // The mc and v declarations and mc:Ignorable are moved from the page root onto the cell's
    // Canvas ahead of RenderTransform, so the ignorable v:Thing still has its prefix declared
    // where it is copied.
    EXPECT_NE(composed.find(R"(<Canvas xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" xmlns:v="http://example.com/v" mc:Ignorable="v" RenderTransform=)"),
              std::string::npos)
        << composed;
    EXPECT_NE(composed.find("<v:Thing/>"), std::string::npos) << composed;
}

// A page the reader takes but nested too deep for the Canvases the chain puts around it is refused
// when it is first rewritten, by its own name.
TEST_F(OutputMarkupTest, APageNestedPastWhatTheChainCanWrapIsRefusedByItsName)
{
    // Builds a page whose Path sits inside the given number of nested Canvases.
    const auto nested = [](int canvases) {
        std::string markup = R"(<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" Width="816" Height="1056">)";
        for (int i = 0; i < canvases; ++i)
            markup += "<Canvas>";
        markup += R"(<Path Data="M 0,0" Fill="#FF000000"/>)";
        for (int i = 0; i < canvases; ++i)
            markup += "</Canvas>";
        return markup + "</FixedPage>";
    };
    Gdiplus::Matrix shift;
    shift.Translate(18.9f, 0);
    std::string error;
    // The passing depth is taken from MaxRewrittenDepth for the layout stage, minus two, so this
    // case follows the limit if it changes.
    auto deepest = MakeTestObject<CTestFixedPage>("/Documents/1/Pages/1.fpage", nested(MaxRewrittenDepth(RewriteStage::kLayout) - 2));
    EXPECT_EQ(WrapPageInPlace(deepest.Get(), shift, &error), S_OK) << error;
    // 254 nested Canvases are well beyond the 248 levels that the message names, so the wrap must
    // refuse this page.
    auto deeper = MakeTestObject<CTestFixedPage>("/Documents/1/Pages/2.fpage", nested(254));
    EXPECT_EQ(WrapPageInPlace(deeper.Get(), shift, &error), HRESULT_FROM_WIN32(ERROR_INVALID_DATA));
    // The refusal names the second page, which shows that error was overwritten rather than
    // appended to after the first call.
    EXPECT_EQ(error.rfind("/Documents/1/Pages/2.fpage", 0), 0u) << error;
    EXPECT_NE(error.find("deeper than 248 levels"), std::string::npos) << error;
}

TEST_F(OutputMarkupTest, ThePageNamespaceIsReadFromTheRoot)
{
    auto page = MakeTestObject<CTestFixedPage>("/p.fpage", R"(<FixedPage xmlns="http://schemas.openxps.org/oxps/v1.0" Width="1" Height="1"><Path/></FixedPage>)");
    std::string uri, error;
    // The namespace URI is taken from the root element, here the OpenXPS one.
    ASSERT_EQ(ReadPageNamespace(page.Get(), &uri, &error), S_OK) << error;
    EXPECT_EQ(uri, kOpenXps);
    auto garbage = MakeTestObject<CTestFixedPage>("/q.fpage", "not markup");
    // Text that is not XML gives a failure rather than an empty URI.
    EXPECT_TRUE(FAILED(ReadPageNamespace(garbage.Get(), &uri, &error)));
}

}  // namespace
