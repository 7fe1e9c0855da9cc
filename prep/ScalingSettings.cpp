// ReadScalingSettings: the scaling of a part read from its ticket, and the ticket neutralised.
#include "prep/PrepPageSettings.h"

#include "framework/ImageableSizeRecord.h"
#include "framework/TicketDocument.h"
#include "platform/com/XDException.h"

namespace {

HRESULT ReadTicketImageableSize(const PrepPageSettings& settings, CXmlDocument* ticket, ImageableSizeRecord* area)
{
    ComPtr<CXmlDocument> capabilities;
    HRESULT hr = settings.ticketStore->GetPrintCapabilities(ticket, capabilities.Put());
    if (FAILED(hr))
        return hr;
    return GuardResult([&] {
        CTicketDocument document("PrintCapabilities", settings.privateNamespace, capabilities.Get());
        return ReadImageableSize(document, area);
    });
}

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
        PageMediaSizeRecord paper;
        HRESULT hr = ReadPageScaling(scalingDocument, &record);
        if (SUCCEEDED(hr))
            hr = ReadPageMediaSize(paperDocument, &paper);
        ImageableSizeRecord areaBefore;
        if (SUCCEEDED(hr))
            hr = ReadTicketImageableSize(*settings, ticket, &areaBefore);
        if (FAILED(hr))
            return hr;

        HRESULT result = S_OK;
        ImageableSizeRecord areaAfter = areaBefore;
        if (record.mode == ScalingMode::FitToPaper) {
            // Only a change of paper changes the imageable area: the second query is for FitToPaper.
            result = WritePageMediaSize(paperDocument, FitPaperLikeTicketPaper(record.fitPaper, paper));
            if (SUCCEEDED(result))
                result = ReadTicketImageableSize(*settings, ticket, &areaAfter);
        }
        if (SUCCEEDED(result))
            settings->scaler = std::make_unique<CPageScaler>(record, paper, areaBefore, areaAfter);
        // Whatever became of the scaler, no later stage scales this part again.
        WritePageScaling(scalingDocument, PageScalingRecord{});
        *changed = true;
        return FAILED(result) ? result : S_OK;
    });
}
