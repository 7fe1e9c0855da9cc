// ReadOverlaySettings: the overlays a page ticket asks for.
#include "framework/TicketDocument.h"
#include "platform/com/XDException.h"
#include "prep/BitmapWatermark.h"
#include "prep/HeaderFooter.h"
#include "prep/HeaderFooterContext.h"
#include "prep/OverlayContext.h"
#include "prep/PrepPageSettings.h"
#include "prep/TextWatermark.h"

namespace {

// Microns to 1/96 inch as the overlays place things: × 96 / 25.4 / 1000, in single precision.
float OverlayUnits(std::int32_t microns)
{
    return static_cast<float>(microns) * 96.0f / 25.4f / 1000.0f;
}

// The watermark the context draws; none for kOverlayNothing.
std::unique_ptr<CPageOverlay> MakeWatermark(const OverlayContext& context)
{
    switch (GetOverlayKind(context)) {
    case kOverlayText: return std::make_unique<CTextWatermark>(context);
    case kOverlayBitmap: return std::make_unique<CBitmapWatermark>(context);
    default: return nullptr;
    }
}

} // namespace

HRESULT ReadOverlaySettings(PrepPageSettings* settings, CXmlDocument* ticket, std::uint32_t pageNumber)
{
    if (!settings || !ticket)
        return E_POINTER;
    if (!settings->ticketStore)
        return ResultNotAvailable;
    const HRESULT hr = GuardResult([&]() -> HRESULT {
        // Most pages ask for neither overlay: their settings, dozens of ticket queries, stay unread.
        CTicketDocument watermarkDocument("PrintTicket", settings->privateNamespace, ticket);
        WatermarkRecord watermark;
        HRESULT read = AsksForWatermark(watermarkDocument) ? ReadPageWatermark(watermarkDocument, &watermark) : S_OK;
        if (SUCCEEDED(read) && watermark.on)
            settings->watermark = MakeWatermark(MakeWatermarkContext(watermark, pageNumber, settings->propertyBag.Get()));
        CTicketDocument headerFooterDocument("PrintTicket", settings->privateNamespace, ticket);
        if (SUCCEEDED(read) && AsksForHeaderFooter(headerFooterDocument)) {
            OverlayContext headerFooter;
            read = ReadHeaderFooterContext(headerFooterDocument, settings->propertyBag.Get(), &headerFooter);
            if (SUCCEEDED(read))
                settings->headerFooter = MakeHeaderFooter(headerFooter);
        }
        if (!settings->watermark && !settings->headerFooter)
            return read;
        // The overlays are placed in the printer's imageable area for the page's paper.
        CTicketDocument paperDocument("PrintTicket", settings->privateNamespace, ticket);
        PageMediaSizeRecord paper;
        ImageableSizeRecord area;
        read = ReadPageMediaSize(paperDocument, &paper);
        if (SUCCEEDED(read))
            read = ReadTicketImageableSize(*settings, ticket, paperDocument, paper, &area);
        if (SUCCEEDED(read))
            settings->overlayArea = {OverlayUnits(area.originWidth), OverlayUnits(area.originHeight),
                                     OverlayUnits(area.extentWidth), OverlayUnits(area.extentHeight)};
        else
            settings->headerFooter.reset();  // it has no place without the area
        return read;
    });
    return hr == ResultNotFound ? S_OK : hr;
}
