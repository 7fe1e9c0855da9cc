/*
 * A fixed page part that holds its markup, a print ticket and a list of resource parts by URI. The
 * list keeps insertion order, while index_ maps each URI's part_name::Key to its position. Every
 * change to the list must keep the index in step: appends add one entry, and a deletion rebuilds
 * it.
 */
#include "host/package/FixedPagePart.h"

#include "host/package/PartName.h"
#include "host/package/PartWriteStream.h"
#include "parts/HeldPart.h"

HRESULT CFixedPagePart::GetPrintTicket(IPartPrintTicket** ticket) { return CopyHeldPart(ticket_, ticket); }

HRESULT CFixedPagePart::SetPrintTicket(IPartPrintTicket* ticket)
{
    ticket_ = ticket;
    return S_OK;
}

CFixedPagePart::CFixedPagePart(std::string uri, std::shared_ptr<const CPartContent> markup, ComPtr<IPartPrintTicket> ticket,
                               PageResourceList resources)
    : CPart(std::move(uri), std::move(markup)), ticket_(std::move(ticket)), resources_(std::move(resources))
{
    IndexResources();
}

void CFixedPagePart::IndexResources()
{
    // emplace keeps the first position when two URIs give the same key.
    index_.clear();
    for (std::size_t i = 0; i < resources_.size(); ++i)
        index_.emplace(part_name::Key(resources_[i].first), i);
}

std::size_t CFixedPagePart::FindResource(const char* uri) const
{
    const auto found = index_.find(part_name::Key(uri));
    // resources_.size() is the not-found value that callers compare against.
    return found == index_.end() ? resources_.size() : found->second;
}

HRESULT CFixedPagePart::GetPagePart(const char* uri, IUnknown** part)
{
    if (!uri || !part)
        return E_POINTER;
    *part = nullptr;
    return GuardResult([&] {
        const std::size_t found = FindResource(uri);
        // *part was cleared above, so it stays null when the URI is not found.
        return found == resources_.size() ? ResultNotFound : resources_[found].second.CopyTo(part);
    });
}

HRESULT CFixedPagePart::GetWriteStream(IPrintWriteStream** stream)
{
    if (!stream)
        return E_POINTER;
    return GuardResult([&] {
        *stream = new CPartWriteStream(static_cast<IFixedPage*>(this), this);
        return S_OK;
    });
}

HRESULT CFixedPagePart::SetPagePart(IUnknown* part)
{
    if (!part)
        return E_POINTER;
    return GuardResult([&] {
        ComPtr<IPartBase> base;
        // A part without IPartBase has no URI to be filed under and is refused.
        if (FAILED(QueryTo(part, &base)))
            return E_INVALIDARG;
        std::string uri;
        ThrowIfFailed(base->GetUri(&uri));
        ComPtr<IUnknown> identity;
        ThrowIfFailed(QueryTo(part, &identity));
        const std::size_t found = FindResource(uri.c_str());
        if (found != resources_.size()) {
            // An existing URI keeps its position and gets the new part; a new one goes at the end,
            // indexed at the size before the append.
            resources_[found].second = identity;
        } else {
            index_.emplace(part_name::Key(uri), resources_.size());
            resources_.emplace_back(std::move(uri), identity);
        }
        return S_OK;
    });
}

HRESULT CFixedPagePart::DeleteResource(const char* uri)
{
    if (!uri)
        return E_POINTER;
    return GuardResult([&] {
        const std::size_t found = FindResource(uri);
        if (found == resources_.size())
            return ResultNotFound;
        resources_.erase(resources_.begin() + static_cast<std::ptrdiff_t>(found));
        // Erasing shifts every later position down by one, so the whole index is rebuilt.
        IndexResources();
        return S_OK;
    });
}

HRESULT CFixedPagePart::GetXpsPartIterator(IXpsPartIterator** iterator)
{
    if (!iterator)
        return E_POINTER;
    return GuardResult([&] {
        *iterator = new CPartIterator(resources_);
        return S_OK;
    });
}
