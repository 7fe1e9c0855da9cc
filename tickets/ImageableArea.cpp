/*
 * Asks the printer's capabilities for the imageable area of a ticket, and caches the answers by
 * paper. QueryImageableArea gets the PrintCapabilities document for the ticket from the store and
 * reads its PageImageableSize with ReadImageableSize. CImageableAreaCache::Get looks in known_
 * first and calls QueryImageableArea only when that paper has no entry; it then passes the result
 * to Keep, which decides whether to store it. known_ is a vector that is searched in order by
 * paper equality.
 */
#include "tickets/ImageableArea.h"

#include <algorithm>

#include "framework/TicketDocument.h"
#include "platform/com/XDException.h"

HRESULT QueryImageableArea(CPrintTicketStore* store, const std::string& privateNamespace, CXmlDocument* ticket,
                           ImageableSizeRecord* area)
{
    if (!store || !ticket || !area)
        return E_POINTER;
    return GuardResult([&] {
        ComPtr<CXmlDocument> capabilities;
        const HRESULT hr = store->GetPrintCapabilities(ticket, capabilities.Put());
        if (FAILED(hr))
            return hr;
        const CTicketDocument document("PrintCapabilities", privateNamespace, capabilities.Get());
        return ReadImageableSize(document, area);
    });
}

// Both extents must be positive: an area of 0 x 279400 counts as having no extent.
bool HasImageableExtent(const ImageableSizeRecord& area) { return area.extentWidth > 0 && area.extentHeight > 0; }

std::optional<HRESULT> CImageableAreaCache::Kept(const PageMediaSizeRecord& paper, ImageableSizeRecord* area) const
{
    // Get appends an entry only after a lookup here has missed, so through Get each paper has at
    // most one entry.
    const auto found = std::find_if(known_.begin(), known_.end(), [&](const auto& entry) { return entry.first == paper; });
    if (found == known_.end())
        return std::nullopt;
    // An empty optional stands for the printer's ResultNotFound, and *area is then left untouched.
    if (!found->second)
        return ResultNotFound;
    *area = *found->second;
    return S_OK;
}

void CImageableAreaCache::Keep(const PageMediaSizeRecord& paper, HRESULT hr, const ImageableSizeRecord& area)
{
    // Any other result, such as S_FALSE or a failure, is not stored, so the next Get asks the
    // printer again.
    if (hr == S_OK)
        known_.emplace_back(paper, area);
    else if (hr == ResultNotFound)
        known_.emplace_back(paper, std::nullopt);
}

HRESULT CImageableAreaCache::Get(CPrintTicketStore* store, const std::string& privateNamespace, CXmlDocument* ticket,
                                 const PageMediaSizeRecord* paper, ImageableSizeRecord* area)
{
    if (!store || !ticket || !area)
        return E_POINTER;
    return GuardResult([&] {
        if (paper) {
            if (const std::optional<HRESULT> kept = Kept(*paper, area))
                return *kept;
        }
        const HRESULT hr = QueryImageableArea(store, privateNamespace, ticket, area);
        // Keep is called whatever hr is and filters the result itself. A partly filled *area is
        // stored only with S_OK.
        if (paper)
            Keep(*paper, hr, *area);
        return hr;
    });
}
