/*
 * Turns a ticket's binding and duplex into the order filter's settings. The ticket is wrapped as a
 * read-only PrintTicket document, and both readers fill local copies. The copies are reconciled,
 * and only then are the results copied out, so settings change only when every step succeeds.
 */
#include "tickets/OrderSettings.h"

#include "framework/TicketDocument.h"
#include "platform/com/XDException.h"
#include "tickets/ReconcileDuplexAndBooklet.h"

HRESULT ReadOrderSettings(CXmlDocument* ticket, std::string_view privateNamespace, OrderSettings* settings)
{
    if (!ticket || !settings)
        return E_POINTER;
    return GuardResult([&] {
        const CTicketDocument document("PrintTicket", privateNamespace, ticket);
        BindingSettings binding;
        DuplexSettings duplex;
        HRESULT hr = ReadBindingSettings(document, &binding);
        if (SUCCEEDED(hr))
            hr = ReadDuplexSettings(document, &duplex);
        // A ResultNotFound from the readers becomes S_FALSE, and settings keep their values.
        if (hr == ResultNotFound)
            return S_FALSE;
        if (FAILED(hr))
            return hr;
        ReconcileDuplexAndBooklet(&duplex, &binding);
        settings->orderMode = IsBooklet(binding.kind) ? OrderMode::Booklet : OrderMode::PassThrough;
        settings->bookletKind = binding.kind;
        settings->divideIntoSets = binding.bookletMethod;
        settings->sheetsPerSet = binding.sheetsPerSet;
        settings->duplexMode = duplex.mode;
        return S_OK;
    });
}
