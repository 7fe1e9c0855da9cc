#include "finish/FinishFilter.h"

#include <string>

#include "finish/FinishPageWriter.h"
#include "framework/PartMarkup.h"
#include "platform/messages/FilterMessages.h"

FinishSettings CFinishFilter::NewSettings()
{
    FinishSettings settings;
    settings.ticketStore = &ticketStore;
    settings.privateNamespace = privateNamespace;
    return settings;
}

template <class Part>
void CFinishFilter::PassTurnedTicket(Part* part, TicketScope scope, const char* tag)
{
    CXmlDocument* ticket = nullptr;
    ComPtr<CXmlDocument> copy;
    if (FAILED(ticketStore.GetScopeTicket(scope, &ticket)) ||
        FAILED(CPrintTicketStore::CloneTicket(ticket, copy.Put())))
        return;
    FinishSettings settings = NewSettings();
    bool changed = false;
    if (FAILED(AnalyzeFinishTicket(&settings, copy.Get(), &changed)) || !changed)
        return;
    ComPtr<IPartPrintTicket> ticketPart;
    if (SUCCEEDED(ticketStore.WriteTicketPart(consumer.Get(), copy.Get(), tag, ticketPart.Put())))
        part->SetPrintTicket(ticketPart.Get());
}

HRESULT CFinishFilter::OnFixedDocumentSequence(IFixedDocumentSequence* sequence)
{
    if (!sequence)
        return E_POINTER;
    if (!consumer)
        return ResultNotAvailable;
    const HRESULT hr = ticketStore.UpdateJobTicket(sequence);
    if (FAILED(hr))
        return hr;
    if (ticketStore.JobTicketFromPart())
        PassTurnedTicket(sequence, TicketScope::Job, "FI_JOB");
    return consumer->SendFixedDocumentSequence(sequence);
}

HRESULT CFinishFilter::OnFixedDocument(IFixedDocument* document)
{
    if (!document)
        return E_POINTER;
    if (!consumer)
        return ResultNotAvailable;
    const HRESULT hr = ticketStore.UpdateDocumentTicket(document);
    if (FAILED(hr))
        return hr;
    if (ticketStore.DocumentTicketFromPart())
        PassTurnedTicket(document, TicketScope::Document, "FI_DOC");
    return consumer->SendFixedDocument(document);
}

HRESULT CFinishFilter::OnFixedPage(IFixedPage* page)
{
    if (!page)
        return E_POINTER;
    if (!consumer)
        return ResultNotAvailable;
    HRESULT hr = ticketStore.UpdatePageTicket(page);
    CXmlDocument* ticket = nullptr;
    if (SUCCEEDED(hr))
        hr = ticketStore.GetScopeTicket(TicketScope::Page, &ticket);
    if (hr == ResultNotFound)
        return consumer->SendFixedPage(page);
    if (FAILED(hr))
        return hr;

    // The store's page ticket itself changes, so that what is passed on is what was done.
    FinishSettings settings = NewSettings();
    bool changed = false;
    hr = AnalyzeFinishTicket(&settings, ticket, &changed);
    if (SUCCEEDED(hr) && settings.RewritesPage())
        hr = RewritePage(page, settings);
    if (SUCCEEDED(hr) && ticketStore.PageTicketFromPart() && changed) {
        ComPtr<IPartPrintTicket> ticketPart;
        hr = ticketStore.WriteTicketPart(consumer.Get(), ticket, "FI", ticketPart.Put());
        if (SUCCEEDED(hr))
            hr = page->SetPrintTicket(ticketPart.Get());
    }
    return FAILED(hr) ? hr : consumer->SendFixedPage(page);
}

HRESULT CFinishFilter::RewritePage(IFixedPage* page, const FinishSettings& settings)
{
    ComPtr<IPrintWriteStream> stream;
    HRESULT hr = page->GetWriteStream(stream.Put());
    if (FAILED(hr))
        return hr;
    ComPtr<CFinishPageWriter> writer;
    writer.Attach(new CFinishPageWriter(stream.Get(), settings));
    std::string reason;
    hr = ParsePartMarkup(page, writer.Get(), &reason);
    writer.Reset();
    stream->Close();
    if (FAILED(hr))
        ReportFilterFailure(kFinishFilterName, reason.empty() ? "a page could not be rewritten" : reason);
    return hr;
}
