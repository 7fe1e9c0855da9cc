/*
 * Turns a comma-separated list of page numbers and ranges into PageRange values and tests a page
 * against them. ParsePageRanges cuts the text at commas, reads a dashless item with PageNumber,
 * splits any other item at its first dash, and rejects the whole list at the first bad item.
 * InPageRanges then scans the parsed list.
 */
#include "geometry/PageRanges.h"

#include <charconv>

namespace {

// A page number: digits only, from 1.
std::optional<std::uint32_t> PageNumber(std::string_view text)
{
    std::uint32_t number = 0;
    // from_chars reads decimal digits only. A sign, a space or a value past UINT32_MAX leaves
    // error set or end short of the text, and the item is refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || number == 0)
        return std::nullopt;
    return number;
}

} // namespace

std::optional<std::vector<PageRange>> ParsePageRanges(std::string_view text)
{
    std::vector<PageRange> ranges;
    // The bound is <= so that a trailing comma ("1,") yields a final empty item, which fails.
    // Empty text is one empty item, so it gives nullopt. After the last item, start is size + 1
    // and the loop ends.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos)
            comma = text.size();
        const std::string_view item = text.substr(start, comma - start);
        start = comma + 1;
        // Only the first dash splits, so "1-2-3" gives to = "2-3", which PageNumber refuses.
        const std::size_t dash = item.find('-');
        PageRange range;
        if (dash == std::string_view::npos) {
            const auto page = PageNumber(item);
            if (!page)
                return std::nullopt;
            range = {*page, *page};
        } else {
            const std::string_view from = item.substr(0, dash), to = item.substr(dash + 1);
            // Empty sides default: "-4" gives {1, 4} and "10-" gives {10, kOpenEnd}. A lone "-" is
            // refused on the next line.
            const auto first = from.empty() ? std::optional<std::uint32_t>(1) : PageNumber(from);
            const auto last = to.empty() ? std::optional<std::uint32_t>(PageRange::kOpenEnd) : PageNumber(to);
            if (!first || !last || (from.empty() && to.empty()) || *first > *last)
                return std::nullopt;
            range = {*first, *last};
        }
        ranges.push_back(range);
    }
    return ranges;
}

bool InPageRanges(const std::vector<PageRange>& ranges, std::uint64_t page)
{
    // The order of the ranges does not matter, and an empty list holds no page.
    for (const PageRange& range : ranges)
        if (page >= range.first && page <= range.last)
            return true;
    return false;
}
