// ReadOverlaySettings: the overlays a page ticket asks for.
#include "framework/TicketDocument.h"
#include "geometry/MarkupUnits.h"
#include "platform/com/XDException.h"
#include "prep/overlay/BitmapWatermark.h"
#include "prep/overlay/HeaderFooter.h"
#include "prep/overlay/HeaderFooterContext.h"
#include "prep/overlay/OverlayContext.h"
#include "prep/overlay/OverlaySettingsBounds.h"
#include "prep/PrepPageSettings.h"
#include "prep/overlay/TextWatermark.h"
#include "tickets/Found.h"

namespace {

// The watermark the context draws; none for kOverlayNothing, or (with a warning) when its text
// cannot be set in its font.
std::unique_ptr<CPageOverlay> MakeWatermark(const OverlayContext& context)
{
    switch (GetOverlayKind(context)) {
    case kOverlayText:
        // A text that cannot be set in its font drops only this page's watermark, with one
        // warning; the bitmap case below catches nothing.
        try {
            return std::make_unique<CTextWatermark>(context);
        } catch (const CXDException& failure) {
            const std::string& font = context.chosenSettings.fontName;
            TellOverlayWarningOnce("no watermark: its text cannot be set in the font '" + font + "' (" +
                                   FormatHresult(failure.Result()) + ")");
            return nullptr;
        }
    case kOverlayBitmap: return std::make_unique<CBitmapWatermark>(context);
    default: return nullptr;
    }
}

// Everything the ticket says about the overlays; its failures are those of ReadOverlaySettings.
HRESULT ReadOverlayTicketSettings(const PrepPageSettings& settings, CXmlDocument* ticket, OverlayTicketSettings* read)
{
    // Most tickets ask for neither overlay: their settings, dozens of queries, stay unread.
    CTicketDocument watermarkDocument("PrintTicket", settings.privateNamespace, ticket);
    WatermarkRecord watermark;
    // Without a request the record stays default-constructed and hr stays S_OK.
    HRESULT hr = AsksForWatermark(watermarkDocument) ? ReadPageWatermark(watermarkDocument, &watermark) : S_OK;
    // The watermark is kept only if all three setting sets pass their bounds; the check stops at
    // the first that fails, and that failure leaves hr unchanged.
    if (SUCCEEDED(hr) && watermark.on && BoundWatermarkSettings(&watermark.settings) &&
        BoundWatermarkSettings(&watermark.firstPageSettings) && BoundWatermarkSettings(&watermark.otherPagesSettings))
        read->watermark = watermark;
    CTicketDocument headerFooterDocument("PrintTicket", settings.privateNamespace, ticket);
    // A failed watermark read skips the header and footer, and the check below then returns that
    // failure.
    if (SUCCEEDED(hr) && AsksForHeaderFooter(headerFooterDocument)) {
        OverlayContext headerFooter;
        hr = ReadHeaderFooterContext(headerFooterDocument, settings.propertyBag.Get(), &headerFooter);
        if (SUCCEEDED(hr) && BoundHeaderFooter(&headerFooter.headerFooter))
            read->headerFooter = std::move(headerFooter);
    }
    // With no overlay the paper and imageable area are never read.
    if (!read->watermark && !read->headerFooter)
        return hr;
    // The overlays are placed in the printer's imageable area for the page's paper.
    CTicketDocument paperDocument("PrintTicket", settings.privateNamespace, ticket);
    PageMediaSizeRecord paper;
    ImageableSizeRecord area;
    // This overwrites hr, so from here on the result is that of the paper and area reads.
    hr = ReadPageMediaSize(paperDocument, &paper);
    if (SUCCEEDED(hr))
        hr = ReadTicketImageableSize(settings, ticket, paperDocument, paper, &area);
    // read->area stays unset on any failure, which later drops the header and footer.
    if (SUCCEEDED(hr))
        read->area = FitRect{MicronsToOverlayUnits(area.originWidth), MicronsToOverlayUnits(area.originHeight),
                             MicronsToOverlayUnits(area.extentWidth), MicronsToOverlayUnits(area.extentHeight)};
    return hr;
}

} // namespace

HRESULT ReadOverlaySettings(PrepPageSettings* settings, CXmlDocument* ticket, std::uint32_t pageNumber)
{
    if (!settings || !ticket)
        return E_POINTER;
    // Nothing is read without a ticket store.
    if (!settings->ticketStore)
        return ResultNotAvailable;
    const HRESULT hr = GuardResult([&]() -> HRESULT {
        // A memo, when present, holds the settings already read for this ticket, so later pages
        // with the same ticket skip the queries.
        const OverlayTicketSettings* kept = settings->overlayMemo ? settings->overlayMemo->Find(*ticket) : nullptr;
        OverlayTicketSettings fresh;
        HRESULT read = S_OK;
        if (!kept) {
            read = ReadOverlayTicketSettings(*settings, ticket, &fresh);
            // Results are kept on success or ResultNotFound only; any other failure is read again
            // for the next page with this ticket.
            if (settings->overlayMemo && (SUCCEEDED(read) || read == ResultNotFound))
                settings->overlayMemo->Keep(*ticket, fresh);
        }
        const OverlayTicketSettings& overlays = kept ? *kept : fresh;
        if (overlays.watermark) {
            OverlayContext context = MakeWatermarkContext(*overlays.watermark, pageNumber, settings->propertyBag.Get());
            context.stopped = settings->stopped;
            settings->watermark = MakeWatermark(context);
        }
        if (overlays.headerFooter)
            settings->headerFooter = MakeHeaderFooter(*overlays.headerFooter);
        // The watermark stays even without an area; only the header and footer need it.
        if (overlays.area)
            settings->overlayArea = *overlays.area;
        else
            settings->headerFooter.reset();  // it has no place without the area
        // A memo hit returns S_OK; a fresh read returns its own result even when some overlays
        // were built from it.
        return read;
    });
    return Found(hr);
}
