#pragma once
// Values kept under a key within a budget of bytes, the least recently used going first when it is
// full; shared by threads. A value is anything with size() in bytes, held as a shared constant so
// that it outlives its eviction while someone still reads it.
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>

template <class Key, class Value, class Hash = std::hash<Key>>
class CBudgetCache {
public:
    // budget: the bytes held at most; a value larger than budget / 4 is never kept.
    explicit CBudgetCache(std::uint64_t budget) : budget_(budget) {}

    // The value kept under key, or null.
    std::shared_ptr<const Value> Find(const Key& key)
    {
        std::lock_guard lock(mutex_);
        const auto found = byKey_.find(key);
        if (found == byKey_.end())
            return nullptr;
        slots_.splice(slots_.begin(), slots_, found->second);
        return found->second->value;
    }

    // Keeps value under key, letting the least recently used go to stay within the budget; a key
    // already kept keeps its value.
    void Keep(const Key& key, std::shared_ptr<const Value> value)
    {
        if (!value || !Takes(value->size()))
            return;
        std::lock_guard lock(mutex_);
        if (byKey_.count(key))
            return;
        held_ += value->size();
        slots_.push_front(Slot{key, std::move(value)});
        byKey_[key] = slots_.begin();
        while (held_ > budget_) {
            held_ -= slots_.back().value->size();
            byKey_.erase(slots_.back().key);
            slots_.pop_back();
        }
    }

    // Whether a value of that size would be kept.
    bool Takes(std::uint64_t size) const { return size <= budget_ / 4; }

    // Lets every value go.
    void Clear()
    {
        std::lock_guard lock(mutex_);
        byKey_.clear();
        slots_.clear();
        held_ = 0;
    }

private:
    struct Slot {
        Key key;
        std::shared_ptr<const Value> value;
    };

    std::mutex mutex_;
    const std::uint64_t budget_;
    std::uint64_t held_ = 0;
    std::list<Slot> slots_;  // most recently used first
    std::unordered_map<Key, typename std::list<Slot>::iterator, Hash> byKey_;
};
