#include "prep/PrepPageWriter.h"

#include <cmath>
#include <optional>

#include "framework/MarkupNames.h"
#include "framework/MarkupNumbers.h"
#include "framework/MarkupText.h"
#include "platform/com/XDException.h"
#include "prep/HeaderFooterPlacement.h"
#include "prep/OverlayLimits.h"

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
    : CMarkupCopier(sink, MarkupCopyOptions{}),
      scaler_(scaler),
      watermark_(watermark),
      headerFooter_(headerFooter),
      overlayArea_(overlayArea)
{
}

HRESULT CPrepPageWriter::OnStartElement(std::string_view uri, std::string_view localName, std::string_view qName,
                                        SaxAttributes attributes)
{
    if (IsXpsElement(uri, localName, kFixedPageElement))
        return StartFixedPage(uri, qName, attributes);
    if (IsXpsElement(uri, localName, kFixedPageResources)) {
        // The resources stay first in a Canvas that holds everything after them, so that what they
        // define keeps its scope inside the scaling Canvas.
        HRESULT hr = WriteStartTag("Canvas");
        if (SUCCEEDED(hr))
            hr = Writer().CloseStartTag();
        resourcesCanvasOpen_ = true;
        return FAILED(hr) ? hr : WriteStartTag(kCanvasResources, attributes);
    }
    return CMarkupCopier::OnStartElement(uri, localName, qName, attributes);
}

HRESULT CPrepPageWriter::OnEndElement(std::string_view uri, std::string_view localName, std::string_view qName)
{
    if (IsXpsElement(uri, localName, kFixedPageElement))
        return EndFixedPage();
    if (IsXpsElement(uri, localName, kFixedPageResources))
        return WriteEndTag(kCanvasResources);
    return CMarkupCopier::OnEndElement(uri, localName, qName);
}

HRESULT CPrepPageWriter::OnCharacters(std::string_view) { return S_OK; }

HRESULT CPrepPageWriter::StartFixedPage(std::string_view uri, std::string_view qName, SaxAttributes attributes)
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
        HRESULT hr = WriteFixedPageStartTag(uri, qName, attributes, changes);
        if (SUCCEEDED(hr))
            hr = Writer().CloseStartTag();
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

HRESULT CPrepPageWriter::EndFixedPage()
{
    return GuardResult([&] {
        HRESULT hr = S_OK;
        if (resourcesCanvasOpen_)
            hr = WriteEndTag("Canvas");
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
