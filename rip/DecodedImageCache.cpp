#include "rip/DecodedImageCache.h"

#include <mutex>
#include <unordered_map>

namespace {

// The converter may call back from threads of its own: the ties are looked up under a lock.
std::mutex bindingsLock;
std::unordered_map<const void*, CDecodedImageCache*>& Bindings()
{
    static std::unordered_map<const void*, CDecodedImageCache*> bindings;
    return bindings;
}

} // namespace

CPageImageCacheBinding::CPageImageCacheBinding(const void* page, CDecodedImageCache* cache) : page_(page)
{
    std::lock_guard lock(bindingsLock);
    Bindings()[page_] = cache;
}

CPageImageCacheBinding::~CPageImageCacheBinding()
{
    std::lock_guard lock(bindingsLock);
    Bindings().erase(page_);
}

CDecodedImageCache* CPageImageCacheBinding::For(const void* page)
{
    std::lock_guard lock(bindingsLock);
    const auto found = Bindings().find(page);
    return found == Bindings().end() ? nullptr : found->second;
}
