/*
 * Lays out a text watermark as one Canvas of Glyphs elements. Layout runs only after
 * PrepareResources has named the font part. It takes the text, colour, size and opacity from the
 * context, centres the text on the watermark's point and turns it by its angle. An outlined text
 * becomes nine stacked Glyphs, and a copy of that Canvas is kept for drawing under the page's
 * content before the Canvas is made half transparent when asked.
 */
#include "prep/overlay/TextWatermark.h"

#include <cmath>
#include <numbers>

#include "markup/MarkupText.h"
#include "platform/com/XDException.h"
#include "platform/gdiplus/Matrix.h"
#include "prep/overlay/OverlayMarkupValues.h"
#include "prep/scaling/PageScaler.h"

namespace {

// Where the eight outline copies sit around the text (the ninth, white, covers it).
constexpr float kOutlineOffsets[9][2] = {{1, 0},          {-1, 0},         {0, 1},           {0, -1},          {0.707f, 0.707f},
                                         {-0.707f, 0.707f}, {0.707f, -0.707f}, {-0.707f, -0.707f}, {0, 0}};

} // namespace

// font_ is measured from the same context; Layout centres the text with its width and metrics.
CTextWatermark::CTextWatermark(const OverlayContext& overlayContext) : COverlayDrawing(overlayContext), font_(overlayContext)
{
}

HRESULT CTextWatermark::Layout(float pageWidth, float pageHeight, const FitRect&)
{
    // document and the font's part name come from PrepareResources; without them no Glyphs could
    // name its font.
    if (!document || resourcePartName.empty())
        return E_PENDING;
    return GuardResult([&]() -> HRESULT {
        const WatermarkSettingsRecord& settings = context.chosenSettings;
        std::string text;
        HRESULT hr = GetOverlayText(context, &text);
        if (FAILED(hr))
            return hr;
        const std::string fill = ColorText(settings.fontColor);
        const std::string style = StyleSimulationsText(settings.italic, settings.bold);
        const std::string emSize = FormatMarkup("%d", EmSizeOf(settings.fontSize));
        const std::string opacity = OpacityText(context);
        float x = 0, y = 0;
        WatermarkCentre(settings, pageWidth, pageHeight, &x, &y);
        // The outline applies only to a text overlay, whatever the watermark settings say.
        const bool outline = context.watermark.outline && GetOverlayKind(context) == kOverlayText;
        const bool transparent = context.watermark.overlayMethod == WatermarkOverlayMethod::Transparent;
        // Centred on the point: half the width to the left, the baseline half the ink height down.
        const auto originX = static_cast<float>(-(font_.TextWidth() / 2));
        const auto originY = static_cast<float>((font_.TextMetrics().ascent - font_.TextMetrics().descent) / 2);
        // A centre or origin that is not finite cannot be written into markup, so the reason given
        // names the page size instead.
        if (!AllFinite({x, y, originX, originY})) {
            failureReason = OffThePageReason(pageWidth, pageHeight);
            return E_INVALIDARG;
        }
        // A leading brace would start a markup extension: "{}" keeps it literal.
        if (!text.empty() && text.front() == '{')
            text.insert(0, "{}");
        // Turned counter-clockwise on the page (y downwards), then moved to the centre; 0 - s keeps
        // a turn of none from writing "-0.000000".
        const double radians = settings.angle * std::numbers::pi / 180.0;
        const auto c = static_cast<float>(std::cos(radians)), s = static_cast<float>(std::sin(radians));
        // At 90°, c = 0 and s = 1, so the point (1,0) goes to (0,-1), upward on the page.
        const std::string transform = FormatMatrix(Gdiplus::Matrix(c, 0.0f - s, s, c, x, y));

        // root has no parent; every Glyphs element is added under it.
        hr = AddElement(XmlNode(), "Canvas", {}, &root);
        const auto addGlyphs = [&](const std::string& glyphFill, const std::string& glyphOpacity, float dx, float dy) {
            std::string originXText, originYText;
            AppendFixed2(originXText, originX + dx);
            AppendFixed2(originYText, originY + dy);
            XmlNode glyphs;
            return AddElement(root, "Glyphs",
                              {{"Fill", glyphFill}, {"Opacity", glyphOpacity}, {"RenderTransform", transform},
                               {"FontUri", resourcePartName}, {"FontRenderingEmSize", emSize}, {"StyleSimulations", style},
                               {"OriginX", originXText}, {"OriginY", originYText}, {"UnicodeString", text}},
                              &glyphs);
        };
        // Plain text is a single Glyphs in the settings' colour and the context's opacity.
        if (!outline)
            return FAILED(hr) ? hr : addGlyphs(fill, opacity, 0, 0);
        // Nine fully opaque Glyphs: the first eight in the fill colour, one unit away from the
        // origin around it, the last white at the origin on top. The loop stops at the first
        // failure.
        for (std::size_t i = 0; i < std::size(kOutlineOffsets) && SUCCEEDED(hr); ++i)
            hr = addGlyphs(i + 1 == std::size(kOutlineOffsets) ? "#ffffff" : fill, "1.00", kOutlineOffsets[i][0],
                           kOutlineOffsets[i][1]);
        if (SUCCEEDED(hr))
            hr = document->CloneNode(root, &beforeContentCopy);
        // Only the Canvas drawn over the content gets half strength.
        if (SUCCEEDED(hr) && transparent)
            hr = document->SetAttribute(root, "Opacity", "", "0.5");
        return hr;
    });
}
