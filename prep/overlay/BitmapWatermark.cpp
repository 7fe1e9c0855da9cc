/*
 * Draws a bitmap watermark as a rectangular Path filled with an ImageBrush. The constructor checks
 * the overlay kind before the base and image_ are built. Layout needs the image part named by
 * PrepareResources; it measures the image, centres it on the page and scales it by its percentage.
 */
#include "prep/overlay/BitmapWatermark.h"

#include "markup/MarkupText.h"
#include "platform/com/XDException.h"
#include "prep/overlay/OverlayMarkupValues.h"

namespace {

// Runs in the base initialiser, so a context of the wrong kind throws before COverlayDrawing or
// image_ exists.
const OverlayContext& BitmapContext(const OverlayContext& context)
{
    if (GetOverlayKind(context) != kOverlayBitmap)
        throw CXDException(E_INVALIDARG);
    return context;
}

} // namespace

CBitmapWatermark::CBitmapWatermark(const OverlayContext& overlayContext)
    : COverlayDrawing(BitmapContext(overlayContext)), image_(overlayContext)
{
}

HRESULT CBitmapWatermark::Layout(float pageWidth, float pageHeight, const FitRect&)
{
    if (!document || resourcePartName.empty())
        return E_PENDING;
    return GuardResult([&]() -> HRESULT {
        float w = 0, h = 0;
        HRESULT hr = image_.GetImageSize(&w, &h);
        if (FAILED(hr)) {
            // The image resource explains its own failure better than the HRESULT does.
            failureReason = image_.FailureReason();
            return hr;
        }
        float x = 0, y = 0;
        WatermarkCentre(context.chosenSettings, pageWidth, pageHeight, &x, &y);
        const float scaling = context.chosenSettings.scaling;
        // These are half extents from a percentage. For an image of 200×100 at 50, hw is 50 and hh
        // is 25. With the centre at 400,300 the box runs from 350,275 to 450,325.
        const float hw = scaling * w / 100.0f * 0.5f, hh = scaling * h / 100.0f * 0.5f;
        const float x0 = x - hw, y0 = y - hh, x1 = x + hw, y1 = y + hh;
        // The widths x1−x0 and y1−y0 are checked too, since they can overflow even when both ends
        // are finite.
        if (!AllFinite({w, h, x0, y0, x1, y1, x1 - x0, y1 - y0})) {
            failureReason = OffThePageReason(pageWidth, pageHeight);
            return E_INVALIDARG;
        }
        const std::string data = FormatMarkup("M %.2f,%.2f L %.2f,%.2f %.2f,%.2f %.2f,%.2f z", x0, y0, x0, y1, x1, y1, x1, y0);
        // The Viewbox spans the whole image in its own units, and the Viewport is the box on the
        // page. The image is therefore stretched exactly onto the Path's rectangle.
        const std::string viewbox = FormatMarkup("0,0,%.2f,%.2f", w, h);
        const std::string viewport = FormatMarkup("%.2f,%.2f,%.2f,%.2f", x0, y0, x1 - x0, y1 - y0);
        XmlNode fill, brush;
        // root starts with no parent; each later element is added only if the one before it
        // succeeded.
        hr = AddElement(XmlNode(), "Path", {{"Data", data}}, &root);
        if (SUCCEEDED(hr))
            hr = AddElement(root, "Path.Fill", {}, &fill);
        if (SUCCEEDED(hr))
            hr = AddElement(fill, "ImageBrush",
                            {{"ImageSource", resourcePartName}, {"Opacity", OpacityText(context)}, {"ViewboxUnits", "Absolute"},
                             {"Viewbox", viewbox}, {"ViewportUnits", "Absolute"}, {"Viewport", viewport}},
                            &brush);
        return hr;
    });
}
