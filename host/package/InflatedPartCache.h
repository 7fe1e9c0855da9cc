#pragma once
// The inflated bytes of the resource parts read most recently (fonts, images, profiles,
// dictionaries), kept within a budget. Every page names its font and the RIP hands it to the
// converter once per page: without this, a shared font was inflated again for each page.
// Shared by every filter thread; the least recently used part goes first when the budget is full.
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

class CInflatedPartCache {
public:
    // budget: the bytes held at most; a part larger than budget / 4 is never kept.
    explicit CInflatedPartCache(std::uint64_t budget) : budget_(budget) {}

    // The bytes kept under key, or null.
    std::shared_ptr<const std::string> Find(const std::string& key);
    // Keeps bytes under key, letting the least recently used go to stay within the budget.
    void Keep(const std::string& key, std::shared_ptr<const std::string> bytes);
    // Whether a part of that size would be kept.
    bool Takes(std::uint64_t size) const { return size <= budget_ / 4; }

private:
    struct Slot {
        std::string key;
        std::shared_ptr<const std::string> bytes;
    };

    std::mutex mutex_;
    const std::uint64_t budget_;
    std::uint64_t held_ = 0;
    std::list<Slot> slots_;  // most recently used first
    std::unordered_map<std::string, std::list<Slot>::iterator> byKey_;
};
