#pragma once
// What every settings writer does first: a ticket without a root is left as it is; otherwise the
// writer runs with the root, the DOM's exceptions turned into HRESULTs.
#include "framework/TicketDocument.h"
#include "platform/com/XDException.h"

template <class Write>
HRESULT RewriteAtRoot(CTicketDocument& document, Write write)
{
    return GuardResult([&] {
        XmlNode root;
        const HRESULT hr = document.SelectRoot(&root);
        if (hr != S_OK || !root)
            return SUCCEEDED(hr) ? S_OK : hr;
        return write(root);
    });
}
