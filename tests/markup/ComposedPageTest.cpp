// Several source pages streamed through one writer into one composed page, their part references
// made absolute on the way.
#include <gtest/gtest.h>

#include "markup/MarkupCopier.h"
#include "markup/MarkupNames.h"
#include "markup/PartMarkup.h"
#include "platform/xml/XmlDocument.h"
#include "tests/markup/MarkupFakes.h"

namespace {

using markup_test::CMemoryPart;
using markup_test::CMemorySink;
using markup_test::Make;

// string_view so it can be passed to the writer's Attribute and turned into a std::string where
// the XPath setup needs one.
constexpr std::string_view kXps = "http://schemas.microsoft.com/xps/2005/06";

// Embeds a page as the layout filter does: its FixedPage becomes a placed Canvas, its
// FixedPage.Resources the Canvas's resources; everything else is copied.
class CEmbeddingCopier final : public CMarkupCopier {
public:
    CEmbeddingCopier(CMarkupWriter& writer, std::string sourcePage, std::string transform)
        : CMarkupCopier(writer, {.fragment = true, .movedFrom = std::move(sourcePage), .stage = RewriteStage::kLayout}), transform_(std::move(transform))
    {
    }

protected:
    HRESULT OnStartElement(std::string_view uri, std::string_view localName, std::string_view qName,
                           SaxAttributes attributes) override
    {
        if (IsXpsElement(uri, localName, "FixedPage")) {
            // std::nullopt drops Width, Height and xml:lang from the copied attributes, and
            // RenderTransform is given this cell's transform.
            const MarkupAttribute changes[] = {{"Width", std::nullopt}, {"Height", std::nullopt},
                                               {"xml:lang", std::nullopt}, {"RenderTransform", transform_}};
            return WriteStartTag("Canvas", attributes, changes);
        }
        if (IsXpsElement(uri, localName, "FixedPage.Resources"))
            return WriteStartTag("Canvas.Resources", attributes);
        // Everything else goes to the base copier, which is also where the expected output shows
        // references rewritten.
        return CMarkupCopier::OnStartElement(uri, localName, qName, attributes);
    }
    HRESULT OnEndElement(std::string_view uri, std::string_view localName, std::string_view qName) override
    {
        if (IsXpsElement(uri, localName, "FixedPage"))
            return WriteEndTag("Canvas");
        if (IsXpsElement(uri, localName, "FixedPage.Resources"))
            return WriteEndTag("Canvas.Resources");
        return CMarkupCopier::OnEndElement(uri, localName, qName);
    }

private:
    // A matrix as text, e.g. "1,0,0,1,400,0" for the second cell.
    std::string transform_;
};

struct SourcePage {
    const char* name;
    const char* markup;
};

struct Composed {
    HRESULT result = S_OK;
    std::string error;
    std::string markup;
};

// A composed page at the package root holding every source page, side by side.
Composed Compose(std::initializer_list<SourcePage> pages)
{
    Composed composed;
    auto sink = Make<CMemorySink>();
    CMarkupWriter writer(sink.Get());
    // Each step runs only while hr has succeeded, so the first failure skips all that follows and
    // is what gets returned.
    HRESULT hr = writer.WriteXmlDeclaration();
    if (SUCCEEDED(hr))
        hr = writer.StartTag("FixedPage");
    if (SUCCEEDED(hr))
        hr = writer.Attribute("xmlns", kXps);
    int cell = 0;
    for (const SourcePage& page : pages) {
        if (FAILED(hr))
            break;
        auto part = Make<CMemoryPart>(page.markup, page.name);
        // Each page gets its own copier on the shared writer, moved 400 per cell. composed.error
        // is shared, so it holds the failing page's message.
        auto copier = Make<CEmbeddingCopier>(writer, page.name, "1,0,0,1," + std::to_string(400 * cell++) + ",0");
        hr = ParsePartMarkup(part.Get(), copier.Get(), &composed.error);
    }
    if (SUCCEEDED(hr))
        hr = writer.EndTag("FixedPage");
    if (SUCCEEDED(hr))
        hr = writer.Flush();
    composed.result = hr;
    composed.markup = sink->bytes;
    return composed;
}

class ComposedPageTest : public ::testing::Test {
protected:
    // After each test no module object may still be alive, so a part, sink or copier that is never
    // released fails the test.
    void TearDown() override { EXPECT_EQ(ModuleLiveObjectCount(), 0); }
};

TEST_F(ComposedPageTest, TwoPagesStreamIntoOneWellFormedPageWithTheirReferencesKept)
{
    const Composed composed = Compose({
        {"/Documents/1/Pages/3.fpage",
         R"(<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" xmlns:x="http://schemas.microsoft.com/xps/2005/06/resourcedictionary-key" Width="816" Height="1056" xml:lang="en-US">)"
         R"(<FixedPage.Resources><ResourceDictionary Source="../Resources/r.dict"/></FixedPage.Resources>)"
         R"(<Glyphs FontUri="../Resources/Fonts/A%20B.odttf" UnicodeString="R&amp;D" OriginX="0" OriginY="10" FontRenderingEmSize="12"/>)"
         R"(<Path Data="M 0,0 L 9,9" Fill="ContextColor ../Resources/c.icc 1,0,0,0" NavigateUri="../FixedDoc.fdoc#Page2">)"
         R"(<Path.Stroke><ImageBrush ImageSource="{ColorConvertedBitmap ../Resources/i.tif ../Resources/p.icc}" Viewbox="0,0,1,1" Viewport="0,0,1,1"/></Path.Stroke></Path>)"
         R"(<Canvas NavigateUri="http://example.com/"><Path Data="M 1,1" Fill="{StaticResource b}"/></Canvas></FixedPage>)"},
        {"/Documents/2/Pages/1.fpage",
         R"(<FixedPage xmlns="http://schemas.openxps.org/oxps/v1.0" Width="816" Height="1056">)"
         R"(<Path Data="M 0,0"><Path.Fill><ImageBrush ImageSource="pack://application:,,,/Resources/x.png" Viewbox="0,0,1,1" Viewport="0,0,1,1"/></Path.Fill></Path>)"
         R"(<Glyphs FontUri="/Resources/shared.ttf" UnicodeString="x" OriginX="0" OriginY="10" FontRenderingEmSize="12"/></FixedPage>)"},
    });
    ASSERT_EQ(composed.result, S_OK) << composed.error;
    // Each Canvas repeats its source page's default namespace, the second one OpenXPS.
    // ../Resources becomes /Documents/1/Resources, including inside ContextColor and
    // ColorConvertedBitmap and in NavigateUri with its #Page2 kept. The pack URI is cut to
    // /Resources/x.png, while %20, the http link and the StaticResource stay as written.
    EXPECT_EQ(composed.markup,
              R"(<?xml version="1.0" encoding="utf-8"?><FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06">)"
              R"(<Canvas xmlns="http://schemas.microsoft.com/xps/2005/06" xmlns:x="http://schemas.microsoft.com/xps/2005/06/resourcedictionary-key" RenderTransform="1,0,0,1,0,0">)"
              R"(<Canvas.Resources><ResourceDictionary Source="/Documents/1/Resources/r.dict"/></Canvas.Resources>)"
              R"(<Glyphs FontUri="/Documents/1/Resources/Fonts/A%20B.odttf" UnicodeString="R&amp;D" OriginX="0" OriginY="10" FontRenderingEmSize="12"/>)"
              R"(<Path Data="M 0,0 L 9,9" Fill="ContextColor /Documents/1/Resources/c.icc 1,0,0,0" NavigateUri="/Documents/1/FixedDoc.fdoc#Page2">)"
              R"(<Path.Stroke><ImageBrush ImageSource="{ColorConvertedBitmap /Documents/1/Resources/i.tif /Documents/1/Resources/p.icc}" Viewbox="0,0,1,1" Viewport="0,0,1,1"/></Path.Stroke></Path>)"
              R"(<Canvas NavigateUri="http://example.com/"><Path Data="M 1,1" Fill="{StaticResource b}"/></Canvas></Canvas>)"
              R"(<Canvas xmlns="http://schemas.openxps.org/oxps/v1.0" RenderTransform="1,0,0,1,400,0">)"
              R"(<Path Data="M 0,0"><Path.Fill><ImageBrush ImageSource="/Resources/x.png" Viewbox="0,0,1,1" Viewport="0,0,1,1"/></Path.Fill></Path>)"
              R"(<Glyphs FontUri="/Resources/shared.ttf" UnicodeString="x" OriginX="0" OriginY="10" FontRenderingEmSize="12"/></Canvas></FixedPage>)");

    // Read back by an independent parser: one page, both cells, every reference absolute.
    ComPtr<CXmlDocument> document;
    ASSERT_EQ(CXmlDocument::Create(document.Put()), S_OK);
    ASSERT_EQ(document->LoadXml(composed.markup), S_OK) << document->ParseError();
    ASSERT_EQ(document->SetSelectionNamespaces({{"x", std::string(kXps)}, {"o", "http://schemas.openxps.org/oxps/v1.0"}}), S_OK);
    std::vector<XmlNode> nodes;
    ASSERT_EQ(document->SelectNodes("/x:FixedPage/*", &nodes), S_OK);
    EXPECT_EQ(nodes.size(), 2u);
    ASSERT_EQ(document->SelectNodes("//@FontUri | //@ImageSource | //@Source", &nodes), S_OK);
    // Five reference attributes: r.dict, the odttf font, the one ColorConvertedBitmap ImageSource,
    // x.png and shared.ttf.
    EXPECT_EQ(nodes.size(), 5u);
}

TEST_F(ComposedPageTest, AReferenceThatDoesNotNameAPartEndsTheCompositionAndNothingIsWritten)
{
    struct RefusedCase {
        const char* element;
        const char* reference;
    };
    // From /Documents/1/Pages/ four "../" climb above the package root. The other rows show an
    // encoded slash, an empty Source and an empty path segment, and each is refused.
    const RefusedCase cases[] = {
        {R"(<Glyphs FontUri="%s" UnicodeString="x" OriginX="0" OriginY="0" FontRenderingEmSize="1"/>)", "../../../../f.odttf"},
        {R"(<Path Data="M 0,0"><Path.Fill><ImageBrush ImageSource="{ColorConvertedBitmap ../i.tif %s}" Viewbox="0,0,1,1" Viewport="0,0,1,1"/></Path.Fill></Path>)",
         "../../../../p.icc"},
        {R"(<Path Data="M 0,0" Fill="ContextColor %s 1,0,0,0"/>)", "a%2Fb.icc"},
        {R"(<FixedPage.Resources><ResourceDictionary Source="%s"/></FixedPage.Resources>)", ""},
        {R"(<Canvas NavigateUri="%s"/>)", "../x//y.fdoc"},
    };
    for (const RefusedCase& c : cases) {
        std::string element = c.element;
        element.replace(element.find("%s"), 2, c.reference);
        const std::string page = R"(<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" Width="816" Height="1056">)" + element + "</FixedPage>";
        // A good first page is put before the bad one, so the test shows that output already
        // written for page 1 is also dropped.
        const Composed composed = Compose({{"/Documents/1/Pages/1.fpage", R"(<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" Width="1" Height="1"/>)"},
                                           {"/Documents/1/Pages/3.fpage", page.c_str()}});
        EXPECT_EQ(composed.result, HRESULT_FROM_WIN32(ERROR_INVALID_DATA)) << c.reference;
        EXPECT_EQ(composed.error.rfind("/Documents/1/Pages/3.fpage: ", 0), 0u) << composed.error;
        // The message quotes the reference itself, so even the empty Source shows as "".
        EXPECT_NE(composed.error.find("\"" + std::string(c.reference) + "\""), std::string::npos) << composed.error;
        EXPECT_EQ(composed.markup, "") << c.reference;
    }
}

TEST_F(ComposedPageTest, ReferencesStayAsWrittenWhenNothingMoves)
{
    auto sink = Make<CMemorySink>();
    const std::string page = R"(<FixedPage><Glyphs FontUri="../../../../f.odttf"/></FixedPage>)";
    auto part = Make<CMemoryPart>(page);
    // A copier made on the stream alone, with no source page: it writes its own declaration and
    // has no page to move references from, so the one that climbs past the root is copied
    // untouched.
    auto copier = Make<CMarkupCopier>(static_cast<IPrintWriteStream*>(sink.Get()));
    std::string error;
    ASSERT_EQ(ParsePartMarkup(part.Get(), copier.Get(), &error), S_OK) << error;
    EXPECT_EQ(sink->bytes, R"(<?xml version="1.0" encoding="utf-8"?>)" + page);
}

TEST(MarkupNames, ElementsOfBothXpsNamespacesAndAttributesByName)
{
    // Either XPS namespace counts, and the local name must equal the name asked for.
    EXPECT_TRUE(IsXpsElement("http://schemas.microsoft.com/xps/2005/06", "Canvas", "Canvas"));
    EXPECT_TRUE(IsXpsElement("http://schemas.openxps.org/oxps/v1.0", "Canvas", "Canvas"));
    EXPECT_FALSE(IsXpsElement("urn:other", "Canvas", "Canvas"));
    EXPECT_FALSE(IsXpsElement("", "Canvas", "Canvas"));
    // A local name that only begins with the name asked for does not match.
    EXPECT_FALSE(IsXpsElement("http://schemas.openxps.org/oxps/v1.0", "Canvas.Resources", "Canvas"));
    const SaxAttribute attributes[] = {{"Fill", "Fill", "", "#FF000000"}, {"x:Key", "Key", "urn:x", "k"}};
    // FindAttribute matches the qualified name as written, so "x:Key" is found but the bare local
    // name "Key" is not.
    ASSERT_NE(FindAttribute(attributes, "x:Key"), nullptr);
    EXPECT_EQ(FindAttribute(attributes, "x:Key")->value, "k");
    EXPECT_EQ(FindAttribute(attributes, "Fill")->value, "#FF000000");
    EXPECT_EQ(FindAttribute(attributes, "Key"), nullptr);
    // An empty attribute list gives nullptr rather than failing.
    EXPECT_EQ(FindAttribute({}, "Fill"), nullptr);
}

}  // namespace
