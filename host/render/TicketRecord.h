#pragma once
// A settings record read from a ticket's text with one of the filters' own readers (the layout's
// duplex, binding, N-up or poster settings), so that the host judges a ticket as they do.
#include <string>

#include "framework/TicketDocument.h"
#include "platform/com/XDException.h"
#include "platform/printticket/PrintTicketProvider.h"
#include "platform/xml/XmlDocument.h"

// False when the text is no ticket or the reader fails; *record keeps what it read then.
template <class Record, class Reader>
bool ReadTicketRecord(const std::string& text, Reader reader, Record* record)
{
    return SUCCEEDED(GuardResult([&] {
        ComPtr<CXmlDocument> dom;
        HRESULT hr = CXmlDocument::Create(dom.Put());
        if (SUCCEEDED(hr))
            hr = dom->LoadXml(text);
        if (FAILED(hr))
            return hr;
        const CTicketDocument document("PrintTicket", kPrivateKeywordNamespace, dom.Get());
        return reader(document, record);
    }));
}
