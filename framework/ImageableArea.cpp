/*
 * Asks the ticket store for the printer's capabilities under a given ticket, then reads the
 * PageImageableSize out of them. A second helper tells whether such an area encloses anything at
 * all.
 */
#include "framework/ImageableArea.h"

#include "framework/TicketDocument.h"
#include "platform/com/XDException.h"

HRESULT QueryImageableArea(CPrintTicketStore* store, const std::string& privateNamespace, CXmlDocument* ticket,
                           ImageableSizeRecord* area)
{
    if (!store || !ticket || !area)
        return E_POINTER;
    // GuardResult turns an exception raised while the capabilities are read into the call's
    // HRESULT.
    return GuardResult([&] {
        ComPtr<CXmlDocument> capabilities;
        const HRESULT hr = store->GetPrintCapabilities(ticket, capabilities.Put());
        if (FAILED(hr))
            return hr;
        const CTicketDocument document("PrintCapabilities", privateNamespace, capabilities.Get());
        return ReadImageableSize(document, area);
    });
}

// Both sides must be positive, so an area with either side 0 counts as empty.
bool HasImageableExtent(const ImageableSizeRecord& area) { return area.extentWidth > 0 && area.extentHeight > 0; }
