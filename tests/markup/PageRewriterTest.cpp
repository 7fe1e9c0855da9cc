// The page-rewrite kit's handler: the page's own start and end come from the filter, the content
// goes inside its Canvas with the resources first, and character data is dropped.
#include <gtest/gtest.h>

#include "markup/PageRewriter.h"
#include "markup/PartMarkup.h"
#include "tests/markup/MarkupFakes.h"

namespace {

using markup_test::CMemoryPart;
using markup_test::CMemorySink;
using markup_test::Make;

// The space between the resources and the Path is character data, which the rewriter drops, so
// none of the expected outputs contains it.
constexpr const char* kPage = R"(<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" Width="10" Height="20">)"
                              R"(<FixedPage.Resources><ResourceDictionary/></FixedPage.Resources> )"
                              R"(<Path Data="M 0,0 L 1,1"/></FixedPage>)";

// Wraps the content in one Canvas, or none when wrap is false.
template <PageResources resources, bool wrap>
class CTestRewriter final : public CPageRewriter {
public:
    // Copy options are left at their defaults; the template argument alone decides where the
    // page's resources go.
    explicit CTestRewriter(IPrintWriteStream* sink) : CPageRewriter(sink, MarkupCopyOptions{}, resources) {}

protected:
    // Writes the page's start tag with Width replaced by 5 while xmlns and Height keep their
    // values, as every expected output shows; with wrap it then opens a Canvas at half scale. A
    // failed start tag is returned before any Canvas is written.
    HRESULT StartPage(std::string_view uri, std::string_view qName, SaxAttributes attributes) override
    {
        const MarkupAttribute width[] = {{"Width", "5"}};
        const HRESULT hr = WritePageStartTag(uri, qName, attributes, width);
        return FAILED(hr) || !wrap ? hr : WriteElementMarkup("<Canvas RenderTransform=\"0.5,0,0,0.5,0,0\">");
    }
    // Closes the Canvas that StartPage opened before closing the page, so the two overrides must
    // agree on wrap.
    HRESULT EndPage() override { return WriteElementMarkup(wrap ? "</Canvas></FixedPage>" : "</FixedPage>"); }
    // Tells the base whether content sits inside a Canvas; with kContentCanvas and true, the
    // resources become that Canvas's own, as the first test expects.
    bool ContentInCanvas() const override { return wrap; }
};

// Runs one page through the rewriter into a memory sink and returns every byte the sink received.
// The handler is released in the inner scope before the bytes are read, and each expected output
// starts with an XML declaration.
template <class Rewriter>
std::string Rewritten(const std::string& input)
{
    auto sink = Make<CMemorySink>();
    auto part = Make<CMemoryPart>(input);
    std::string error;
    {
        auto handler = Make<Rewriter>(static_cast<IPrintWriteStream*>(sink.Get()));
        EXPECT_EQ(ParsePartMarkup(part.Get(), handler.Get(), &error), S_OK) << error;
    }
    return sink->bytes;
}

using CContentCanvasRewriter = CTestRewriter<PageResources::kContentCanvas, true>;
using CUnwrappedRewriter = CTestRewriter<PageResources::kContentCanvas, false>;
using COwnCanvasRewriter = CTestRewriter<PageResources::kOwnCanvas, false>;

// Each test must leave no COM object alive, so every object made in a test has to be released by
// its end.
class PageRewriterTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(ModuleLiveObjectCount(), 0); }
};

TEST_F(PageRewriterTest, TheResourcesBecomeTheContentCanvasesOwn)
{
    EXPECT_EQ(Rewritten<CContentCanvasRewriter>(kPage),
              R"(<?xml version="1.0" encoding="utf-8"?><FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" )"
              R"(Width="5" Height="20"><Canvas RenderTransform="0.5,0,0,0.5,0,0"><Canvas.Resources>)"
              R"(<ResourceDictionary/></Canvas.Resources><Path Data="M 0,0 L 1,1"/></Canvas></FixedPage>)");
}

TEST_F(PageRewriterTest, WithoutAContentCanvasTheResourcesStayThePages)
{
    EXPECT_EQ(Rewritten<CUnwrappedRewriter>(kPage),
              R"(<?xml version="1.0" encoding="utf-8"?><FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" )"
              R"(Width="5" Height="20"><FixedPage.Resources><ResourceDictionary/></FixedPage.Resources>)"
              R"(<Path Data="M 0,0 L 1,1"/></FixedPage>)");
}

// With kOwnCanvas and no wrap, the rewriter opens a bare Canvas at the resources, takes the Path
// into it and closes it before the page ends.
TEST_F(PageRewriterTest, ResourcesOfTheirOwnStartACanvasThatHoldsTheRestOfTheContent)
{
    EXPECT_EQ(Rewritten<COwnCanvasRewriter>(kPage),
              R"(<?xml version="1.0" encoding="utf-8"?><FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" )"
              R"(Width="5" Height="20"><Canvas><Canvas.Resources><ResourceDictionary/></Canvas.Resources>)"
              R"(<Path Data="M 0,0 L 1,1"/></Canvas></FixedPage>)");
}

} // namespace
