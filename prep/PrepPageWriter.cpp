#include "prep/PrepPageWriter.h"

#include <cmath>
#include <optional>

#include "markup/MarkupNumbers.h"
#include "markup/MarkupText.h"
#include "platform/com/XDException.h"
#include "prep/overlay/HeaderFooterPlacement.h"
#include "prep/overlay/OverlaySettingsBounds.h"

namespace {

// A box that is absent, all zero, without an area or reaching past what a number holds is the
// page itself.
FitRect UsableBox(const std::optional<MarkupBox>& box, float width, float height)
{
    if (!box || !(box->width > 0) || !(box->height > 0) || !std::isfinite(box->x + box->width) ||
        !std::isfinite(box->y + box->height))
        return {0, 0, width, height};
    return {box->x, box->y, box->width, box->height};
}

} // namespace

CPrepPageWriter::CPrepPageWriter(IPrintWriteStream* sink, CPageScaler* scaler, CPageOverlay* watermark,
                                 CPageOverlay* headerFooter, const FitRect& overlayArea)
    : CPageRewriter(sink, MarkupCopyOptions{}, PageResources::kOwnCanvas),
      scaler_(scaler),
      watermark_(watermark),
      headerFooter_(headerFooter),
      overlayArea_(overlayArea)
{
}

HRESULT CPrepPageWriter::StartPage(std::string_view uri, std::string_view qName, SaxAttributes attributes)
{
    return GuardResult([&]() -> HRESULT {
        const FixedPageGeometry page = ReadFixedPageGeometry(attributes);
        // Every fit and the content-box Clip measure the page: without a size there is nothing to place.
        if (!page.width || !page.height || !(*page.width > 0) || !(*page.height > 0))
            return Fail(E_INVALIDARG, "the FixedPage has no usable Width and Height to scale");
        const float w = *page.width, h = *page.height;

        std::string outputWidth, outputHeight;
        std::vector<MarkupAttribute> changes = {{"ContentBox", std::nullopt}, {"BleedBox", std::nullopt}};
        const FitRect contentBox = UsableBox(page.contentBox, w, h);
        if (scaler_) {
            scaler_->SetPage(w, h, UsableBox(page.bleedBox, w, h), contentBox);
            const OutputPageSize size = scaler_->GetOutputPageSize();
            AppendFixed2(outputWidth, size.width);
            AppendFixed2(outputHeight, size.height);
            changes.push_back({"Width", outputWidth});
            changes.push_back({"Height", outputHeight});
        }
        HRESULT hr = WritePageStartTag(uri, qName, attributes, changes);
        if (FAILED(hr) || !scaler_)
            return hr;
        std::string canvas;
        hr = scaler_->OpenScalingCanvas(&canvas);
        if (FAILED(hr))
            return Fail(hr, "the FixedPage's content cannot be fitted: a box or the imageable area has no size");
        hr = WriteElementMarkup(canvas);
        LayOut(&watermark_, w, h, overlayArea_);
        // The scaling Canvas clips to the content box: the line goes where the page shows it.
        LayOut(&headerFooter_, w, h, HeaderFooterArea(overlayArea_, contentBox));
        if (SUCCEEDED(hr) && watermark_) {
            std::string before;
            if (SUCCEEDED(hr) && watermark_->DrawsBeforeContent()) {
                hr = watermark_->GetMarkup(&before, true);
                if (SUCCEEDED(hr))
                    hr = WriteElementMarkup(before);
            }
        }
        return hr;
    });
}

void CPrepPageWriter::LayOut(CPageOverlay** overlay, float width, float height, const FitRect& area)
{
    if (!*overlay)
        return;
    const HRESULT hr = (*overlay)->Layout(width, height, area);
    if (FAILED(hr)) {
        TellOverlayLeftOut(**overlay, hr);
        *overlay = nullptr;
    }
}

HRESULT CPrepPageWriter::EndPage()
{
    return GuardResult([&] {
        HRESULT hr = S_OK;
        std::string markup;
        // An overlay without markup is left out, and a watermark without it takes the header or
        // footer along; the page is written all the same.
        bool drawHeaderFooter = headerFooter_ != nullptr;
        if (SUCCEEDED(hr) && watermark_ && watermark_->DrawsAfterContent()) {
            if (SUCCEEDED(watermark_->GetMarkup(&markup, false)))
                hr = WriteElementMarkup(markup);
            else
                drawHeaderFooter = false;
        }
        if (SUCCEEDED(hr) && drawHeaderFooter && SUCCEEDED(headerFooter_->GetMarkup(&markup, false)))
            hr = WriteElementMarkup(markup);
        if (SUCCEEDED(hr) && scaler_)
            hr = WriteElementMarkup(scaler_->CloseScalingCanvas());
        if (SUCCEEDED(hr))
            hr = WriteElementMarkup("</FixedPage>\n");
        return hr;
    });
}
