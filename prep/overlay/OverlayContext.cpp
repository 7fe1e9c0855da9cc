/*
 * Builds and reads the settings of one overlay. MakeWatermarkContext fills a context for one page
 * of a watermark, and GetOverlayKind, GetOverlayFontSettings and GetOverlayText derive from a
 * context what is drawn, with which font and which text, branching on its kind between the
 * header/footer record and the watermark's chosen settings.
 */
#include "prep/overlay/OverlayContext.h"

#include "platform/com/XDException.h"
#include "prep/overlay/OverlayText.h"

OverlayContext MakeWatermarkContext(const WatermarkRecord& watermark, std::uint32_t pageNumber,
                                    IPrintPipelinePropertyBag* propertyBag)
{
    OverlayContext context;
    context.kind = kWatermarkOverlay;
    context.watermark = watermark;
    // The settings depend on pageNumber, so each context serves one page; the functions below read
    // the type and font from these chosen settings, not from the record.
    context.chosenSettings = ChooseWatermarkSettings(watermark, pageNumber);
    context.propertyBag = propertyBag;
    return context;
}

int GetOverlayKind(const OverlayContext& context)
{
    if (context.kind == kHeaderFooterOverlay) {
        const HeaderFooterRecord& record = context.headerFooter;
        // Date and time need a printer handle; without one, only the user's name or a non-empty
        // custom text can make the header/footer draw.
        const bool date = context.printer && record.dateFormat != kHeaderFooterFormatNone;
        const bool time = context.printer && record.timeFormat != kHeaderFooterFormatNone;
        const bool id = record.idPrint == HeaderFooterIdPrint::UserName ||
                        (record.idPrint == HeaderFooterIdPrint::Custom && !record.customIdText.empty());
        return record.on && (date || time || id) ? kOverlayText : kOverlayNothing;
    }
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
    if (context.kind == kHeaderFooterOverlay) {
        const HeaderFooterRecord& record = context.headerFooter;
        return {record.fontName, record.fontSize, record.italic, record.bold, record.charSet};
    }
    const WatermarkSettingsRecord& settings = context.chosenSettings;
    // The charset is the low byte of subData, so subData 0x0180 gives 0x80.
    return {settings.fontName, settings.fontSize, settings.italic, settings.bold,
            static_cast<std::uint8_t>(settings.subData & 0xFF)};
}

HRESULT GetOverlayText(const OverlayContext& context, std::string* text)
{
    return BuildOverlayText(context, text, nullptr);
}
