#include "geometry/BookletOrder.h"

std::size_t BookletFillerCount(std::size_t count)
{
    return (4 - count % 4) % 4;
}

std::vector<std::size_t> BookletOrder(std::size_t count, BookletKind kind)
{
    std::vector<std::size_t> order;
    order.reserve(count);
    // The k-th side holds page k and its partner from the back; which of the two comes first
    // alternates from side to side, as the sheet is turned over, and is the other way round for a
    // booklet that reads from right to left.
    for (std::size_t k = 0; k < count / 2; ++k) {
        const std::size_t partner = count - 1 - k;
        const bool partnerFirst = (k % 2 == 0) == (kind == BookletKind::LeftToRight);
        order.push_back(partnerFirst ? partner : k);
        order.push_back(partnerFirst ? k : partner);
    }
    if (count % 2 != 0)
        order.push_back(count / 2);
    return order;
}
