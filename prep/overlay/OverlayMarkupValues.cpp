/*
 * Turns an overlay's settings into the strings and numbers its markup writes; each function works
 * from its arguments alone.
 */
#include "prep/overlay/OverlayMarkupValues.h"

#include <cmath>

#include "markup/MarkupText.h"

std::string OpacityText(const OverlayContext& context)
{
    // Outlined text stays opaque even under the transparent method, while a bitmap goes by the
    // method alone.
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
    // For example, 12 points give 16, and 10 points give 13.33, which rounds to 13.
    return static_cast<std::int32_t>(std::llround(static_cast<double>(points) * 96 / 72));
}

void WatermarkCentre(const WatermarkSettingsRecord& settings, float width, float height, float* x, float* y)
{
    // In double precision: a page near the largest float keeps a finite centre.
    *x = static_cast<float>((static_cast<double>(settings.positionX) + 100.0) * width / 200.0);
    *y = static_cast<float>((100.0 - static_cast<double>(settings.positionY)) * height / 200.0);
}

bool AllFinite(std::initializer_list<double> numbers)
{
    for (const double number : numbers)
        if (!std::isfinite(number))
            return false;
    return true;
}

std::string OffThePageReason(float pageWidth, float pageHeight)
{
    return FormatMarkup("its place on a page of %g x %g reaches past what a number holds", pageWidth, pageHeight);
}
