// ReadScalingSettings: the scaling of a part read from its ticket, and the ticket neutralised.
#include "prep/PrepPageSettings.h"

#include "framework/TicketDocument.h"
#include "platform/com/XDException.h"
#include "tickets/ImageableArea.h"
#include "tickets/ImageableSizeRecord.h"

namespace {

// FitToPaper prints on the fit paper, turned and margined as the ticket's paper was.
PageMediaSizeRecord FitPaperLikeTicketPaper(PageMediaSizeRecord fitPaper, const PageMediaSizeRecord& paper)
{
    fitPaper.orientation = paper.orientation;
    fitPaper.thickness = paper.thickness;
    fitPaper.fixedMargin = paper.fixedMargin;
    fitPaper.documentMarginLeft = paper.outputMarginLeft;
    fitPaper.documentMarginRight = paper.outputMarginRight;
    fitPaper.documentMarginTop = paper.outputMarginTop;
    fitPaper.documentMarginBottom = paper.outputMarginBottom;
    return fitPaper;
}

} // namespace

HRESULT ReadTicketImageableSize(const PrepPageSettings& settings, CXmlDocument* ticket, const CTicketDocument& document,
                                const PageMediaSizeRecord& paper, ImageableSizeRecord* area)
{
    if (settings.areaCache) {
        const bool named = document.FeatureExists("PageMediaSize") == S_OK;
        return settings.areaCache->Get(settings.ticketStore, settings.privateNamespace, ticket, named ? &paper : nullptr,
                                       area);
    }
    return QueryImageableArea(settings.ticketStore, settings.privateNamespace, ticket, area);
}

HRESULT ReadScalingSettings(PrepPageSettings* settings, CXmlDocument* ticket, bool* changed)
{
    if (!settings || !ticket || !changed)
        return E_POINTER;
    if (!settings->ticketStore)
        return ResultNotAvailable;
    return GuardResult([&] {
        CTicketDocument scalingDocument("PrintTicket", settings->privateNamespace, ticket);
        CTicketDocument paperDocument("PrintTicket", settings->privateNamespace, ticket);
        PageScalingRecord record;
        HRESULT hr = ReadPageScaling(scalingDocument, &record);
        if (FAILED(hr))
            return hr;
        // A part that asks for nothing is passed on as it is: its ticket needs no change, and its
        // paper and the printer's capabilities (the costly steps of a page) no reading.
        if (!settings->watermark && !settings->headerFooter && record.mode == ScalingMode::None &&
            !record.correctFixedPageSize)
            return S_OK;
        PageMediaSizeRecord paper;
        hr = ReadPageMediaSize(paperDocument, &paper);
        if (FAILED(hr))
            return hr;
        ImageableSizeRecord areaBefore;
        hr = ReadTicketImageableSize(*settings, ticket, paperDocument, paper, &areaBefore);
        if (FAILED(hr))
            return hr;

        HRESULT result = S_OK;
        ImageableSizeRecord areaAfter = areaBefore;
        if (record.mode == ScalingMode::FitToPaper) {
            // Only a change of paper changes the imageable area: the second query is for FitToPaper.
            const PageMediaSizeRecord fitPaper = FitPaperLikeTicketPaper(record.fitPaper, paper);
            result = WritePageMediaSize(paperDocument, fitPaper);
            if (SUCCEEDED(result))
                result = ReadTicketImageableSize(*settings, ticket, paperDocument, fitPaper, &areaAfter);
        }
        if (SUCCEEDED(result))
            settings->scaler = std::make_unique<CPageScaler>(record, paper, areaBefore, areaAfter);
        // Whatever became of the scaler, no later stage scales this part again.
        WritePageScaling(scalingDocument, PageScalingRecord{});
        *changed = true;
        return FAILED(result) ? result : S_OK;
    });
}
