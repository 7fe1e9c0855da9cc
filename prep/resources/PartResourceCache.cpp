/*
 * Finds cached parts by key and attaches a resource's part to a page. The part is made and written
 * through the consumer only when its key is not yet cached; every later page reuses the stored
 * part. An entry is stored only after the part is written in full, so a failed write leaves the
 * key free for a later call.
 */
#include "prep/resources/PartResourceCache.h"

#include "platform/com/XDException.h"

const CachedPart* CPartResourceCache::Find(const std::string& key) const
{
    const auto found = entries_.find(key);
    // The pointer refers into a std::map node, which stays in place as other keys are added.
    return found == entries_.end() ? nullptr : &found->second;
}

HRESULT AddPageResource(CPartResourceCache* cache, IXpsDocumentConsumer* consumer, IFixedPage* page,
                        CPartResource* resource)
{
    if (!cache || !consumer || !page || !resource)
        return E_POINTER;
    return GuardResult([&] {
        std::string key, name;
        HRESULT hr = resource->GetKey(&key);
        if (SUCCEEDED(hr))
            hr = resource->GetPartName(&name);
        if (FAILED(hr))
            return hr;
        const CachedPart* cached = cache->Find(key);
        if (!cached) {
            ComPtr<IUnknown> made;
            ComPtr<IPrintWriteStream> stream;
            // The consumer returns a new empty part of the resource's interface and the stream its
            // bytes go into.
            hr = consumer->GetNewEmptyPart(name.c_str(), resource->PartInterface(), made.PutVoid(), stream.Put());
            if (FAILED(hr))
                return hr;
            ComPtr<IPartBase> part;
            hr = QueryTo(made.Get(), &part);
            if (SUCCEEDED(hr))
                hr = resource->WritePart(part.Get(), stream.Get());
            // The stream is closed whether or not the write succeeded, before any failure is
            // returned.
            stream->Close();
            if (FAILED(hr))
                return hr;
            // Found again after storing so cached points at the map's copy, since name was moved
            // into it.
            cache->Store(key, CachedPart{std::move(name), part});
            cached = cache->Find(key);
        }
        // Every page attaches the part, whether it was just made or was already cached.
        return page->SetPagePart(cached->part.Get());
    });
}

HRESULT GetCachedPartName(const CPartResourceCache* cache, const std::string& key, std::string* name)
{
    if (!cache || !name)
        return E_POINTER;
    // An empty key is refused before the lookup.
    if (key.empty())
        return E_INVALIDARG;
    const CachedPart* cached = cache->Find(key);
    if (!cached)
        return ResultNotFound;
    if (cached->partName.empty())
        return E_FAIL;
    *name = cached->partName;
    return S_OK;
}
