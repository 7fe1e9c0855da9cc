/*
 * Holds inflated bytes in a list ordered by use, newest first, with a map from key to list node.
 * Find moves a hit to the front; Keep adds at the front and trims from the back.
 */
#include "host/package/InflatedPartCache.h"

std::shared_ptr<const std::string> CInflatedPartCache::Find(const std::string& key)
{
    std::lock_guard lock(mutex_);
    const auto found = byKey_.find(key);
    if (found == byKey_.end())
        return nullptr;
    slots_.splice(slots_.begin(), slots_, found->second);
    return found->second->bytes;
}

void CInflatedPartCache::Keep(const std::string& key, std::shared_ptr<const std::string> bytes)
{
    if (!bytes || !Takes(bytes->size()))
        return;
    std::lock_guard lock(mutex_);
    // A key already held keeps its first bytes.
    if (byKey_.count(key))
        return;
    held_ += bytes->size();
    slots_.push_front(Slot{key, std::move(bytes)});
    byKey_[key] = slots_.begin();
    while (held_ > budget_) {
        held_ -= slots_.back().bytes->size();
        byKey_.erase(slots_.back().key);
        slots_.pop_back();
    }
}
