#pragma once
// The font and image parts already sent in this job, by key, so that each font face and each
// bitmap becomes one part however many pages use it. Lives in the filter object for the job.
#include <map>
#include <string>

#include "platform/com/ComPtr.h"
#include "platform/pipeline/XpsDocumentFlow.h"
#include "prep/resources/PartResource.h"

struct CachedPart {
    std::string partName;
    ComPtr<IPartBase> part;
};

class CPartResourceCache {
public:
    const CachedPart* Find(const std::string& key) const;
    void Store(const std::string& key, CachedPart entry) { entries_[key] = std::move(entry); }
    std::size_t Size() const { return entries_.size(); }

private:
    std::map<std::string, CachedPart> entries_;
};

// Makes sure resource is a part of the package, once per key, and attaches that part to page. A
// failure to make or write the part is returned and nothing is kept.
HRESULT AddPageResource(CPartResourceCache* cache, IXpsDocumentConsumer* consumer, IFixedPage* page,
                        CPartResource* resource);
// The name of the part cached under key, which the overlay's markup names: E_INVALIDARG for an
// empty key, ResultNotFound when nothing is cached under it, E_FAIL when its name is empty.
HRESULT GetCachedPartName(const CPartResourceCache* cache, const std::string& key, std::string* name);
