/*
 * Turns overlay settings into the values a page's markup needs: opacity, colour, style simulation,
 * em size and the watermark's centre.
 */
#include "prep/OverlayAttributes.h"

#include <cmath>

#include "framework/MarkupText.h"

std::string OpacityText(const OverlayContext& context)
{
    // An outlined bitmap watermark keeps the translucent 0.50.
    const bool opaque = context.watermark.overlayMethod == WatermarkOverlayMethod::Opaque ||
                        (context.watermark.outline && GetOverlayKind(context) != kOverlayBitmap);
    return opaque ? "1.00" : "0.50";
}

std::string ColorText(std::uint32_t color) { return FormatMarkup("#%06X", color); }

std::string StyleSimulationsText(bool italic, bool bold)
{
    if (italic && bold)
        return "BoldItalicSimulation";
    if (italic)
        return "ItalicSimulation";
    return bold ? "BoldSimulation" : "None";
}

std::int32_t EmSizeOf(std::int32_t points)
{
    // Points to 96-per-inch units, rounded: 12 points give 16.
    return static_cast<std::int32_t>(std::llround(static_cast<double>(points) * 96 / 72));
}

// positionX -100 gives x 0 and 100 gives width; positionY 100 gives y 0, so y grows as positionY
// falls.
void WatermarkCentre(const WatermarkSettingsRecord& settings, float width, float height, float* x, float* y)
{
    *x = (static_cast<float>(settings.positionX) + 100.0f) * width / 200.0f;
    *y = (100.0f - static_cast<float>(settings.positionY)) * height / 200.0f;
}
