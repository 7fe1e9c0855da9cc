/*
 * Carries the finisher filter's part hooks. Job and document parts go through UpdateAndPassLevel,
 * with TurnTicket changing a copy of their ticket. Each page's ticket is analysed into
 * FinishSettings, the page markup is rewritten when the settings ask for it, and the page is sent
 * on with its ticket.
 */
#include "finish/FinishFilter.h"

#include "finish/FinishPageWriter.h"
#include "framework/ChangedTicketCopy.h"
#include "markup/PageRewrite.h"

// Every analysis starts from fresh settings tied to the filter's ticket store and private
// namespace.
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
    return UpdateAndPassLevel(ticketStore, consumer.Get(), sequence, "FI_JOB",
                              [this](CXmlDocument* copy, bool* changed) { return TurnTicket(copy, changed); });
}

HRESULT CFinishFilter::OnFixedDocument(IFixedDocument* document)
{
    return UpdateAndPassLevel(ticketStore, consumer.Get(), document, "FI_DOC",
                              [this](CXmlDocument* copy, bool* changed) { return TurnTicket(copy, changed); });
}

HRESULT CFinishFilter::OnFixedPage(IFixedPage* page)
{
    if (!page)
        return E_POINTER;
    if (!consumer)
        return ResultNotAvailable;
    CXmlDocument* ticket = nullptr;
    HRESULT hr = TakePageTicket(ticketStore, page, &ticket);
    // A page without a ticket is sent on as it is.
    if (hr == ResultNotFound)
        return consumer->SendFixedPage(page);
    if (FAILED(hr))
        return hr;

    // The store's page ticket itself changes, so that what is passed on is what was done.
    FinishSettings settings = NewSettings();
    bool changed = false;
    // The memo of the last page's reading is passed only here, not for job or document tickets.
    hr = AnalyzeFinishTicket(&settings, ticket, &changed, &pageTicketReading);
    if (SUCCEEDED(hr) && settings.RewritesPage())
        hr = RewritePage(page, settings);
    // A failed analysis or rewrite returns without sending the page.
    return FAILED(hr) ? hr : SendPageWithTicket(ticketStore, consumer.Get(), page, ticket, changed, "FI");
}

HRESULT CFinishFilter::RewritePage(IFixedPage* page, const FinishSettings& settings)
{
    return RewritePageMarkup(page, kFinishFilterName, [&](IPrintWriteStream* stream) {
        ComPtr<CSaxHandlerBase> writer;
        writer.Attach(new CFinishPageWriter(stream, settings));
        return writer;
    });
}
