/*
 * Reads a page's geometry by parsing its markup only as far as the first start tag, the FixedPage,
 * and classifies the page as portrait or landscape from its Width and Height.
 */
#include "markup/FixedPageShape.h"

#include "markup/PartMarkup.h"
#include "markup/SaxHandlerBase.h"

namespace {

// Ends the parse at the first start tag: the rest of the page is not needed.
constexpr HRESULT kRootRead = MakeHresult(0x80004004);  // E_ABORT

class CPageShapeHandler final : public CSaxHandlerBase {
public:
    HRESULT startElement(std::string_view, std::string_view, std::string_view, SaxAttributes attributes) override
    {
        geometry = ReadFixedPageGeometry(attributes);
        // Returning kRootRead from the first start element stops the parser, so only the root's
        // attributes are ever read.
        return kRootRead;
    }

    FixedPageGeometry geometry;
};

} // namespace

bool ReadFixedPageStartGeometry(IFixedPage* page, FixedPageGeometry* geometry)
{
    ComPtr<CPageShapeHandler> handler;
    handler.Attach(new CPageShapeHandler());
    // Only kRootRead proves the root was reached; S_OK or any other result means the start tag was
    // not read.
    if (ParsePartMarkup(page, handler.Get()) != kRootRead)
        return false;
    *geometry = handler->geometry;
    return true;
}

PageShape ReadFixedPageShape(IFixedPage* page)
{
    FixedPageGeometry geometry;
    // A square page such as 816 by 816 has no shape; 816 wide by 1056 high is portrait.
    if (!ReadFixedPageStartGeometry(page, &geometry) || !geometry.width || !geometry.height || *geometry.width == *geometry.height)
        return PageShape::kUnknown;
    return *geometry.width > *geometry.height ? PageShape::kLandscape : PageShape::kPortrait;
}
