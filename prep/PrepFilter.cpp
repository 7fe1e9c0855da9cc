#include "prep/PrepFilter.h"

#include "framework/ChangedTicketCopy.h"
#include "markup/PageRewrite.h"
#include "prep/PrepPageSettings.h"
#include "prep/PrepPageWriter.h"

HRESULT CPrepFilter::NeutraliseTicket(CXmlDocument* copy, bool* changed)
{
    // The neutral ticket is passed on only for a level whose scaling does something.
    PrepPageSettings settings(&ticketStore, privateNamespace, propertyBag.Get(), &areaCache);
    const HRESULT hr = ReadScalingSettings(&settings, copy, changed);
    if (SUCCEEDED(hr) && !settings.AsksForWork())
        *changed = false;
    return hr;
}

HRESULT CPrepFilter::OnFixedDocumentSequence(IFixedDocumentSequence* sequence)
{
    inheritedScaling.reset();
    idleOwnTicket.reset();
    return UpdateAndPassLevel(ticketStore, consumer.Get(), sequence, "SC_JOB",
                              [this](CXmlDocument* copy, bool* changed) { return NeutraliseTicket(copy, changed); });
}

HRESULT CPrepFilter::OnFixedDocument(IFixedDocument* document)
{
    inheritedScaling.reset();
    idleOwnTicket.reset();
    return UpdateAndPassLevel(ticketStore, consumer.Get(), document, "SC_DOC",
                              [this](CXmlDocument* copy, bool* changed) { return NeutraliseTicket(copy, changed); });
}

HRESULT CPrepFilter::OnFixedPage(IFixedPage* page)
{
    if (!page)
        return E_POINTER;
    if (!consumer)
        return ResultNotAvailable;
    CXmlDocument* ticket = nullptr;
    HRESULT hr = TakePageTicket(ticketStore, page, &ticket);
    if (FAILED(hr))
        return hr;

    PrepPageSettings settings(&ticketStore, privateNamespace, propertyBag.Get(), &areaCache, &overlayMemo);
    settings.stopped = &finished;
    bool changed = false;
    hr = ReadPageSettings(settings, ticket, &changed);
    // A printer without an imageable area, or a ticket without what scaling needs: the page as it is.
    if (hr == ResultNotFound || (SUCCEEDED(hr) && !settings.AsksForWork()))
        return consumer->SendFixedPage(page);
    if (FAILED(hr))
        return hr;

    hr = PrepareOverlayResources(&settings, consumer.Get(), page, &resourceCache);
    if (SUCCEEDED(hr))
        hr = RewritePage(page, settings);
    return FAILED(hr) ? hr : SendPageWithTicket(ticketStore, consumer.Get(), page, ticket, changed, "SC");
}

HRESULT CPrepFilter::ReadPageSettings(PrepPageSettings& settings, CXmlDocument* ticket, bool* changed)
{
    const auto pageNumber = static_cast<std::uint32_t>(pagesInJob);
    if (ticketStore.PageTicketFromPart()) {
        // Page tickets are mostly the same text page after page; reading one is dozens of queries.
        // Only the job's first page may draw another watermark than the rest.
        if (idleOwnTicket && ticketStore.PageTicketRepeats())
            return *idleOwnTicket;
        const HRESULT hr = ReadPrepSettings(&settings, ticket, false, pageNumber, changed);
        const bool idle = hr == ResultNotFound || (SUCCEEDED(hr) && !settings.AsksForWork());
        idleOwnTicket = idle && pageNumber > 1 ? std::optional(hr) : std::nullopt;
        return hr;
    }
    // The ticket is the document's: what it changes is never passed on, and the scaling it asks
    // for is that of the page before, unless the overlays differ. The overlays are made for every
    // page: the first page of the job may draw another watermark than the rest.
    ReadOverlaySettings(&settings, ticket, pageNumber);
    const bool withOverlays = settings.watermark || settings.headerFooter;
    if (inheritedScaling && inheritedScaling->withOverlays == withOverlays) {
        if (inheritedScaling->scaler)
            settings.scaler = std::make_unique<CPageScaler>(*inheritedScaling->scaler);
        return inheritedScaling->result;
    }
    const HRESULT hr = ReadPrepSettings(&settings, ticket, true, pageNumber, changed);
    inheritedScaling = InheritedScaling{hr, withOverlays, std::nullopt};
    if (settings.scaler)
        inheritedScaling->scaler = *settings.scaler;
    return hr;
}

HRESULT CPrepFilter::RewritePage(IFixedPage* page, PrepPageSettings& settings)
{
    return RewritePageMarkup(page, kPrepFilterName, [&](IPrintWriteStream* stream) {
        ComPtr<CSaxHandlerBase> writer;
        writer.Attach(new CPrepPageWriter(stream, settings.scaler.get(), settings.watermark.get(),
                                          settings.headerFooter.get(), settings.overlayArea));
        return writer;
    });
}
