/*
 * Returns the printer's imageable area for a page's paper, keeping each successful answer for a
 * named paper in a list searched in order; other papers and failed reads go to the printer's
 * capabilities every time.
 */
#include "prep/ImageableAreaCache.h"

#include <algorithm>

#include "framework/TicketDocument.h"
#include "platform/com/XDException.h"

HRESULT CImageableAreaCache::Get(CPrintTicketStore* store, const std::string& privateNamespace, CXmlDocument* ticket,
                                 const PageMediaSizeRecord& paper, bool paperNamed, ImageableSizeRecord* area)
{
    if (!store || !ticket || !area)
        return E_POINTER;
    return GuardResult([&] {
        // Two papers share an entry only if name, its private flag, width, height and orientation
        // all match.
        const Key key{paper.mediaName, paper.mediaNameIsPrivate, paper.width, paper.height, paper.orientation};
        const auto found = std::find_if(known_.begin(), known_.end(), [&](const auto& entry) { return entry.first == key; });
        if (paperNamed && found != known_.end()) {
            *area = found->second;
            return S_OK;
        }
        ComPtr<CXmlDocument> capabilities;
        HRESULT hr = store->GetPrintCapabilities(ticket, capabilities.Put());
        if (FAILED(hr))
            return hr;
        CTicketDocument document("PrintCapabilities", privateNamespace, capabilities.Get());
        hr = ReadImageableSize(document, area);
        // Only S_OK is kept, so other success codes are asked for again on the next call.
        if (hr == S_OK && paperNamed)
            known_.emplace_back(key, *area);
        return hr;
    });
}
