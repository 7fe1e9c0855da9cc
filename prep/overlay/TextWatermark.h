#pragma once
// A text watermark: the chosen text turned by its angle about its centre on the page, in its
// colour and font, plain or outlined, opaque or half transparent. Outlined transparent text is
// drawn twice: at full strength under the page's content and at half strength over it.
#include "prep/overlay/FontResource.h"
#include "prep/overlay/OverlayDrawing.h"

class CTextWatermark final : public COverlayDrawing {
public:
    // Raises CXDException: E_INVALIDARG when the context draws no text, the font's failure when
    // the text cannot be measured.
    explicit CTextWatermark(const OverlayContext& context);

    // E_PENDING before PrepareResources named the font part.
    HRESULT Layout(float pageWidth, float pageHeight, const FitRect& overlayArea) override;

protected:
    CPartResource& Resource() override { return font_; }

private:
    CFontResource font_;
};
