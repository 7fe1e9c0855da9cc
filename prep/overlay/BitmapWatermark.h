#pragma once
// A bitmap watermark: the image of a file of the printer's watermark folder, scaled by its
// percentage about its centre on the page and painted once over the content with an ImageBrush;
// half transparent when asked. The image part is sent once per file and job.
#include "prep/overlay/ImageResource.h"
#include "prep/overlay/OverlayDrawing.h"

class CBitmapWatermark final : public COverlayDrawing {
public:
    // Raises CXDException(E_INVALIDARG) when the context draws no bitmap.
    explicit CBitmapWatermark(const OverlayContext& context);

    // E_PENDING before PrepareResources named the image part.
    HRESULT Layout(float pageWidth, float pageHeight, const FitRect& overlayArea) override;

protected:
    CPartResource& Resource() override { return image_; }

private:
    CImageResource image_;
};
