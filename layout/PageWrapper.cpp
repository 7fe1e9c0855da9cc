/*
 * Rewrites a page in place so that its content sits in one Canvas carrying the sheet transform and
 * clipped to the page size. StartPage opens that Canvas right after the FixedPage start tag, and
 * EndPage closes it before the end tag.
 */
#include "layout/PageWrapper.h"

#include "layout/PlacementText.h"
#include "markup/MarkupNames.h"
#include "markup/PageCanvasText.h"
#include "markup/PageRewrite.h"

PageWrapper::PageWrapper(CMarkupWriter& writer, std::string transform)
    : CPageRewriter(writer, MarkupCopyOptions{.fragment = false, .movedFrom = {}, .stage = RewriteStage::kLayout},
                    PageResources::kContentCanvas),
      transform_(std::move(transform))
{
}

HRESULT PageWrapper::StartPage(std::string_view uri, std::string_view qName, SaxAttributes attributes)
{
    HRESULT hr = WritePageStartTag(uri, qName, attributes);
    if (FAILED(hr))
        return hr;
    const std::optional<std::string> clip = FixedPageClipText(attributes);
    // A FixedPage with no page size gives no clip, so the page fails instead of being wrapped
    // unclipped.
    if (!clip)
        return Fail(E_INVALIDARG, kNoPageSize);
    hr = WriteElementMarkup(PlacedCanvasStartTag(transform_, *clip));
    canvasOpen_ = SUCCEEDED(hr);
    return hr;
}

HRESULT PageWrapper::EndPage()
{
    HRESULT hr = S_OK;
    // The flag is set only when the Canvas tag was written, so a failed start never writes an
    // unmatched close tag.
    if (canvasOpen_) {
        canvasOpen_ = false;
        hr = WriteElementMarkup("</Canvas>");
    }
    return FAILED(hr) ? hr : WriteEndTag(kFixedPageElement);
}

HRESULT WrapPageInPlace(IFixedPage* page, const Gdiplus::Matrix& sheet, std::string* error)
{
    return RewriteWholePageMarkup(page, [&](CMarkupWriter& writer) {
        ComPtr<CSaxHandlerBase> wrapper;
        wrapper.Attach(new PageWrapper(writer, TransformText(sheet)));
        return wrapper;
    }, error);
}
