/*
 * Helpers for filters that write pages of their own. A per-job counter produces repeatable part
 * names. MakeNewPagePart gets an empty page and its write stream from the consumer and can attach
 * a ticket. AddPageResources copies source resources that the target lacks, so copied markup can
 * find them.
 */
#include "parts/NewPagePart.h"

#include "platform/com/XDException.h"

std::string CNewPartNames::Next(std::string_view prefix, std::string_view extension)
{
    std::string name(prefix);
    // Post-increment: the first name uses 0.
    name += std::to_string(next_++);
    name += extension;
    return name;
}

HRESULT MakeNewPagePart(IXpsDocumentConsumer* consumer, const std::string& name, IPartPrintTicket* ticket,
                        NewPagePart* part)
{
    if (!consumer || !part)
        return E_POINTER;
    return GuardResult([&] {
        // The result is built in a local and moved into *part only on success, so a failure never
        // writes to *part.
        NewPagePart made;
        made.name = name;
        HRESULT hr = consumer->GetNewEmptyPart(name.c_str(), IFixedPage::kIid, made.page.PutVoid(),
                                               made.stream.Put());
        if (SUCCEEDED(hr) && (!made.page || !made.stream))
            hr = E_FAIL;  // a consumer that answers success without the part
        if (SUCCEEDED(hr) && ticket)
            hr = made.page->SetPrintTicket(ticket);
        if (SUCCEEDED(hr))
            *part = std::move(made);
        return hr;
    });
}

HRESULT AddPageResources(IFixedPage* target, IFixedPage* source)
{
    if (!target || !source)
        return E_POINTER;
    return GuardResult([&] {
        ComPtr<IXpsPartIterator> resources;
        HRESULT hr = source->GetXpsPartIterator(resources.Put());
        if (FAILED(hr))
            return hr;
        for (resources->Reset(); !resources->IsDone(); resources->Next()) {
            std::string uri;
            ComPtr<IUnknown> resource;
            hr = resources->Current(&uri, resource.Put());
            if (FAILED(hr))
                return hr;
            ComPtr<IUnknown> held;
            // A successful lookup means the target already holds a part with this URI, so the
            // source's part is skipped.
            hr = target->GetPagePart(uri.c_str(), held.Put());
            if (SUCCEEDED(hr))
                continue;
            // Only "not found" leads to adding the resource; any other error ends the walk and is
            // returned.
            if (hr != ResultNotFound)
                return hr;
            hr = target->SetPagePart(resource.Get());
            if (FAILED(hr))
                return hr;
        }
        return S_OK;
    });
}
