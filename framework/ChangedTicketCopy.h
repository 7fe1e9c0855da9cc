#pragma once
// Passing on a changed copy of a level's ticket (job or document): the filters that rewrite the
// tickets of the parts they forward do it this way, and a failure never holds the part back.
#include <string_view>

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
