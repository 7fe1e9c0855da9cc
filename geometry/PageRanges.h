#pragma once
// Page ranges as people type them ("1,3-5,16", "10-", "-4"): which pages of a job print. Text in,
// numbers out: no XML, no COM.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Pages first to last, counted from 1; last is kOpenEnd for "to the end".
struct PageRange {
    std::uint32_t first = 1;
    std::uint32_t last = 1;

    static constexpr std::uint32_t kOpenEnd = UINT32_MAX;
    bool operator==(const PageRange&) const = default;
};

// The ranges of a comma-separated list: N, N-M, N- (to the end), -M (from the first); numbers
// from 1, first at most last. nullopt for anything else (an empty list or item, a 0, a range
// that runs backwards, a sign or a space).
std::optional<std::vector<PageRange>> ParsePageRanges(std::string_view text);

// Whether page (from 1) lies in one of ranges.
bool InPageRanges(const std::vector<PageRange>& ranges, std::uint64_t page);
