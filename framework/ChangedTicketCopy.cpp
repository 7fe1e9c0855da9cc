/*
 * Implements the page half of ticket passing: TakePageTicket updates and then reads the store's
 * page ticket, and SendPageWithTicket sends the page after it.
 */
#include "framework/ChangedTicketCopy.h"

HRESULT TakePageTicket(CPrintTicketStore& store, IFixedPage* page, CXmlDocument** ticket)
{
    const HRESULT hr = store.UpdatePageTicket(page);
    return FAILED(hr) ? hr : store.GetScopeTicket(TicketScope::Page, ticket);
}

HRESULT SendPageWithTicket(CPrintTicketStore& store, IXpsDocumentConsumer* consumer, IFixedPage* page,
                           CXmlDocument* ticket, bool changed, std::string_view tag)
{
    // A new ticket part is written only when the page brought its own ticket and that ticket
    // changed.
    if (store.PageTicketFromPart() && changed) {
        ComPtr<IPartPrintTicket> ticketPart;
        HRESULT hr = store.WriteTicketPart(consumer, ticket, tag, ticketPart.Put());
        if (SUCCEEDED(hr))
            hr = page->SetPrintTicket(ticketPart.Get());
        if (FAILED(hr))
            return hr;
    }
    return consumer->SendFixedPage(page);
}
