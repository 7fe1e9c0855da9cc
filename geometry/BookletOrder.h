#pragma once
// The order in which the pages of a booklet reach the printer: two pages on each side of a sheet,
// the sheets folded once and laid inside each other, so that the folded stack reads 1, 2, 3...
// Counts in, positions out: no XML, no COM.
#include <cstddef>
#include <vector>

// Which way the booklet reads, by the binding kinds of the ticket.
enum class BookletKind {
    LeftToRight = 4,  // "Booklet"
    RightToLeft = 5,  // "BookletReverseFlip"
};

// Empty pages that make count a multiple of four: 0 to 3.
std::size_t BookletFillerCount(std::size_t count);

// For each output position, the index (from 0, in arrival order) of the page printed there. With
// eight pages 1 to 8 a left-to-right booklet prints 8 1 2 7 6 3 4 5 and a right-to-left one
// 1 8 7 2 3 6 5 4. Every page appears once: an odd count (which the filler pages normally rule
// out) puts its middle page, which has no partner, last.
std::vector<std::size_t> BookletOrder(std::size_t count, BookletKind kind);
