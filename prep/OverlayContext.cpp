/*
 * Builds the context a watermark is drawn from and answers what it draws: kind, font and text all
 * come from the settings chosen for the page when the context is made.
 */
#include "prep/OverlayContext.h"

#include "platform/com/XDException.h"

OverlayContext MakeWatermarkContext(const WatermarkRecord& watermark, std::uint32_t pageNumber,
                                    IPrintPipelinePropertyBag* propertyBag)
{
    OverlayContext context;
    context.kind = kWatermarkOverlay;
    context.watermark = watermark;
    // Chosen once here from the page number; the getters below read only chosenSettings.
    context.chosenSettings = ChooseWatermarkSettings(watermark, pageNumber);
    context.propertyBag = propertyBag;
    return context;
}

int GetOverlayKind(const OverlayContext& context)
{
    // Anything but an enabled watermark context, or a setting type other than text or bitmap,
    // draws nothing.
    if (context.kind != kWatermarkOverlay || !context.watermark.on)
        return kOverlayNothing;
    switch (context.chosenSettings.type) {
    case WatermarkType::Text: return kOverlayText;
    case WatermarkType::Bitmap: return kOverlayBitmap;
    default: return kOverlayNothing;
    }
}

OverlayFontSettings GetOverlayFontSettings(const OverlayContext& context)
{
    const WatermarkSettingsRecord& settings = context.chosenSettings;
    return {settings.fontName, settings.fontSize, settings.italic, settings.bold,
            static_cast<std::uint8_t>(settings.subData & 0xFF)};
}

HRESULT GetOverlayText(const OverlayContext& context, std::string* text)
{
    if (!text)
        return E_POINTER;
    return GuardResult([&] {
        *text = context.chosenSettings.text;
        return S_OK;
    });
}
