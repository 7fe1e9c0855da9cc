#pragma once
// Passing on changed tickets: a changed copy of a level's ticket (job or document), where a failure
// never holds the part back, and a page's ticket as the filter changed it. The filters that
// rewrite the tickets of the parts they forward do it this way.
#include <string_view>
#include <type_traits>
#include <utility>

#include "framework/PrintTicketStore.h"

// A copy of the scope's ticket is handed to change(copy, &changed); when that succeeds and says
// it changed the copy, the copy is written as a new ticket part tagged tag and set on part.
// Whatever fails, part keeps its old ticket.
template <class Part, class Change>
void PassChangedTicketCopy(CPrintTicketStore& store, IXpsDocumentConsumer* consumer, Part* part, TicketScope scope,
                           std::string_view tag, Change&& change)
{
    CXmlDocument* ticket = nullptr;
    ComPtr<CXmlDocument> copy;
    if (FAILED(store.GetScopeTicket(scope, &ticket)) || FAILED(CPrintTicketStore::CloneTicket(ticket, copy.Put())))
        return;
    bool changed = false;
    if (FAILED(change(copy.Get(), &changed)) || !changed)
        return;
    ComPtr<IPartPrintTicket> ticketPart;
    if (SUCCEEDED(store.WriteTicketPart(consumer, copy.Get(), tag, ticketPart.Put())))
        part->SetPrintTicket(ticketPart.Get());
}

// The job or document hook of such a filter: the level's ticket updated from part, a changed copy
// passed on as above when part carries a ticket of its own, and part sent on. Null part:
// E_POINTER; no consumer: ResultNotAvailable; otherwise the update's or the send's result.
template <class Part, class Change>
HRESULT UpdateAndPassLevel(CPrintTicketStore& store, IXpsDocumentConsumer* consumer, Part* part, std::string_view tag,
                           Change&& change)
{
    constexpr bool kJob = std::is_same_v<Part, IFixedDocumentSequence>;
    if (!part)
        return E_POINTER;
    if (!consumer)
        return ResultNotAvailable;
    HRESULT hr = S_OK;
    if constexpr (kJob)
        hr = store.UpdateJobTicket(part);
    else
        hr = store.UpdateDocumentTicket(part);
    if (FAILED(hr))
        return hr;
    if (kJob ? store.JobTicketFromPart() : store.DocumentTicketFromPart())
        PassChangedTicketCopy(store, consumer, part, kJob ? TicketScope::Job : TicketScope::Document, tag,
                              std::forward<Change>(change));
    if constexpr (kJob)
        return consumer->SendFixedDocumentSequence(part);
    else
        return consumer->SendFixedDocument(part);
}

// A page hook's ticket: the store's page ticket updated from page (edits change what is passed on).
HRESULT TakePageTicket(CPrintTicketStore& store, IFixedPage* page, CXmlDocument** ticket);

// Sends page on; first, when its own ticket was changed, the store's page ticket is written as a
// new ticket part tagged tag and set on page. The first failure is returned and the page not sent.
HRESULT SendPageWithTicket(CPrintTicketStore& store, IXpsDocumentConsumer* consumer, IFixedPage* page,
                           CXmlDocument* ticket, bool changed, std::string_view tag);
