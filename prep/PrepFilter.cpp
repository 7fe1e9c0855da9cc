#include "prep/PrepFilter.h"

#include "framework/PartMarkup.h"
#include "platform/messages/FilterMessages.h"
#include "prep/PrepPageSettings.h"
#include "prep/PrepPageWriter.h"

template <class Part>
void CPrepFilter::PassNeutralTicket(Part* part, TicketScope scope, const char* tag)
{
    CXmlDocument* ticket = nullptr;
    ComPtr<CXmlDocument> copy;
    if (FAILED(ticketStore.GetScopeTicket(scope, &ticket)) ||
        FAILED(CPrintTicketStore::CloneTicket(ticket, copy.Put())))
        return;
    PrepPageSettings settings(&ticketStore, privateNamespace, propertyBag.Get(), &areaCache);
    bool changed = false;
    if (FAILED(ReadScalingSettings(&settings, copy.Get(), &changed)) || !settings.AsksForWork() || !changed)
        return;
    ComPtr<IPartPrintTicket> ticketPart;
    if (SUCCEEDED(ticketStore.WriteTicketPart(consumer.Get(), copy.Get(), tag, ticketPart.Put())))
        part->SetPrintTicket(ticketPart.Get());
}

HRESULT CPrepFilter::OnFixedDocumentSequence(IFixedDocumentSequence* sequence)
{
    if (!sequence)
        return E_POINTER;
    if (!consumer)
        return ResultNotAvailable;
    inheritedScaling.reset();
    const HRESULT hr = ticketStore.UpdateJobTicket(sequence);
    if (FAILED(hr))
        return hr;
    if (ticketStore.JobTicketFromPart())
        PassNeutralTicket(sequence, TicketScope::Job, "SC_JOB");
    return consumer->SendFixedDocumentSequence(sequence);
}

HRESULT CPrepFilter::OnFixedDocument(IFixedDocument* document)
{
    if (!document)
        return E_POINTER;
    if (!consumer)
        return ResultNotAvailable;
    inheritedScaling.reset();
    const HRESULT hr = ticketStore.UpdateDocumentTicket(document);
    if (FAILED(hr))
        return hr;
    if (ticketStore.DocumentTicketFromPart())
        PassNeutralTicket(document, TicketScope::Document, "SC_DOC");
    return consumer->SendFixedDocument(document);
}

HRESULT CPrepFilter::OnFixedPage(IFixedPage* page)
{
    if (!page)
        return E_POINTER;
    if (!consumer)
        return ResultNotAvailable;
    HRESULT hr = ticketStore.UpdatePageTicket(page);
    CXmlDocument* ticket = nullptr;
    if (SUCCEEDED(hr))
        hr = ticketStore.GetScopeTicket(TicketScope::Page, &ticket);
    if (FAILED(hr))
        return hr;

    PrepPageSettings settings(&ticketStore, privateNamespace, propertyBag.Get(), &areaCache, &overlayMemo);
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
    if (SUCCEEDED(hr) && ticketStore.PageTicketFromPart() && changed) {
        ComPtr<IPartPrintTicket> ticketPart;
        hr = ticketStore.WriteTicketPart(consumer.Get(), ticket, "SC", ticketPart.Put());
        if (SUCCEEDED(hr))
            hr = page->SetPrintTicket(ticketPart.Get());
    }
    return FAILED(hr) ? hr : consumer->SendFixedPage(page);
}

HRESULT CPrepFilter::ReadPageSettings(PrepPageSettings& settings, CXmlDocument* ticket, bool* changed)
{
    const auto pageNumber = static_cast<std::uint32_t>(pagesInJob);
    if (ticketStore.PageTicketFromPart())
        return ReadPrepSettings(&settings, ticket, false, pageNumber, changed);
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
    ComPtr<IPrintWriteStream> stream;
    HRESULT hr = page->GetWriteStream(stream.Put());
    if (FAILED(hr))
        return hr;
    ComPtr<CPrepPageWriter> writer;
    writer.Attach(new CPrepPageWriter(stream.Get(), settings.scaler.get(), settings.watermark.get(),
                                      settings.headerFooter.get(), settings.overlayArea));
    std::string reason;
    hr = ParsePartMarkup(page, writer.Get(), &reason);
    writer.Reset();
    stream->Close();
    if (FAILED(hr))
        ReportFilterFailure(kPrepFilterName, reason.empty() ? "a page could not be rewritten" : reason);
    return hr;
}
