#pragma once
// The header or footer: one line of text at the top or bottom of the page, one Glyphs per
// character, on an optional opaque band, optionally underlined or struck out.
#include <memory>

#include "prep/overlay/FontResource.h"
#include "prep/overlay/OverlayDrawing.h"

class CHeaderFooter final : public COverlayDrawing {
public:
    // Raises CXDException: E_INVALIDARG when the context draws no header/footer or a date or time
    // format does not fit its values (told once on the filter's warnings), the text's or the
    // font's failure otherwise.
    explicit CHeaderFooter(const OverlayContext& context);

    // E_PENDING before PrepareResources named the font part.
    HRESULT Layout(float pageWidth, float pageHeight, const FitRect& overlayArea) override;

protected:
    CPartResource& Resource() override { return *font_; }

private:
    std::unique_ptr<CFontResource> font_;
};

// The header/footer a context asks for; null when it draws none or cannot be made.
std::unique_ptr<CPageOverlay> MakeHeaderFooter(const OverlayContext& context);
