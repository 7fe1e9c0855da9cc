/*
 * Turns a ticket into the order filter's settings. Binding and duplex are read through a ticket
 * view in the private namespace. They are reconciled with each other, and only then mapped onto
 * OrderSettings fields. Settings are written only on full success.
 */
#include "order/OrderSettings.h"

#include "framework/TicketDocument.h"
#include "layout/settings/BindingSettings.h"
#include "layout/settings/DuplexSettings.h"
#include "layout/settings/ReconcileDuplexAndBooklet.h"
#include "platform/com/XDException.h"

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
        // If either setting is missing from the ticket, the result is S_FALSE and settings keep
        // what an earlier ticket gave.
        if (hr == ResultNotFound)
            return S_FALSE;
        if (FAILED(hr))
            return hr;
        // Runs before the mapping because it can change binding.kind and duplex.mode.
        ReconcileDuplexAndBooklet(&duplex, &binding);
        // Binding kinds 4 and 5 select booklet order (1); every other kind passes pages through
        // (0).
        settings->orderMode = binding.kind == 4 || binding.kind == 5 ? 1 : 0;
        settings->bookletKind = binding.kind;
        settings->divideIntoSets = binding.bookletMethod;
        settings->sheetsPerSet = binding.sheetsPerSet;
        settings->duplexMode = duplex.mode;
        return S_OK;
    });
}
