#pragma once
// Rewrites a page for the preparation filter: the FixedPage gets the paper's Width and Height and
// loses its ContentBox and BleedBox, its content goes inside the scaling Canvas, FixedPage.Resources
// becomes a Canvas that starts with Canvas.Resources and holds the rest of the content, and the
// overlays are drawn inside the scaling Canvas in the page's own coordinates. Everything else is
// copied by the shared copying rules; character data, which a page carries none of, is dropped.
#include <string>

#include "markup/PageRewriter.h"
#include "prep/overlay/PageOverlay.h"
#include "prep/scaling/PageScaler.h"

class CPrepPageWriter final : public CPageRewriter {
public:
    // scaler and overlays are borrowed and may be null; writes to the page's write stream.
    CPrepPageWriter(IPrintWriteStream* sink, CPageScaler* scaler, CPageOverlay* watermark, CPageOverlay* headerFooter,
                    const FitRect& overlayArea);

protected:
    ~CPrepPageWriter() override = default;

    HRESULT StartPage(std::string_view uri, std::string_view qName, SaxAttributes attributes) override;
    HRESULT EndPage() override;

private:
    // Lays the overlay out for a page of this size in area; one that cannot be drawn on it is left
    // out of the page (*overlay becomes null), with a warning.
    void LayOut(CPageOverlay** overlay, float width, float height, const FitRect& area);

    CPageScaler* scaler_;
    CPageOverlay* watermark_;
    CPageOverlay* headerFooter_;
    FitRect overlayArea_;
};
