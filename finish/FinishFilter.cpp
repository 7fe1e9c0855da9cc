#include "finish/FinishFilter.h"

#include "finish/FinishPageWriter.h"
#include "framework/ChangedTicketCopy.h"
#include "framework/PageRewrite.h"

FinishSettings CFinishFilter::NewSettings()
{
    FinishSettings settings;
    settings.ticketStore = &ticketStore;
    settings.privateNamespace = privateNamespace;
    return settings;
}

HRESULT CFinishFilter::TurnTicket(CXmlDocument* ticket, bool* changed)
{
    FinishSettings settings = NewSettings();
    return AnalyzeFinishTicket(&settings, ticket, changed);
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
        PassChangedTicketCopy(ticketStore, consumer.Get(), sequence, TicketScope::Job, "FI_JOB",
                              [this](CXmlDocument* copy, bool* changed) { return TurnTicket(copy, changed); });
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
        PassChangedTicketCopy(ticketStore, consumer.Get(), document, TicketScope::Document, "FI_DOC",
                              [this](CXmlDocument* copy, bool* changed) { return TurnTicket(copy, changed); });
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
    hr = AnalyzeFinishTicket(&settings, ticket, &changed, &pageTicketReading);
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
    return RewritePageMarkup(page, kFinishFilterName, [&](IPrintWriteStream* stream) {
        ComPtr<CSaxHandlerBase> writer;
        writer.Attach(new CFinishPageWriter(stream, settings));
        return writer;
    });
}
