// The booklet order, one row per case: count and kind in, the pages of each position out.
#include <gtest/gtest.h>

#include "geometry/BookletOrder.h"

namespace {

struct OrderCase {
    const char* name;
    std::size_t count;
    BookletKind kind;
    std::vector<std::size_t> pages;  // numbered from 1, as a reader counts them
};

class BookletOrderTest : public testing::TestWithParam<OrderCase> {};

TEST_P(BookletOrderTest, PrintsEveryPageOnceInSheetOrder)
{
    const OrderCase& c = GetParam();
    std::vector<std::size_t> pages;
    // BookletOrder gives zero-based indices, so 1 is added to compare with reader numbering.
    for (std::size_t index : BookletOrder(c.count, c.kind))
        pages.push_back(index + 1);
    EXPECT_EQ(c.pages, pages);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BookletOrderTest,
    testing::Values(OrderCase{"Nothing", 0, BookletKind::LeftToRight, {}},
                    OrderCase{"FourLeftToRight", 4, BookletKind::LeftToRight, {4, 1, 2, 3}},
                    OrderCase{"FourRightToLeft", 4, BookletKind::RightToLeft, {1, 4, 3, 2}},
                    OrderCase{"EightLeftToRight", 8, BookletKind::LeftToRight, {8, 1, 2, 7, 6, 3, 4, 5}},
                    OrderCase{"EightRightToLeft", 8, BookletKind::RightToLeft, {1, 8, 7, 2, 3, 6, 5, 4}},
                    OrderCase{"TwelveLeftToRight", 12, BookletKind::LeftToRight, {12, 1, 2, 11, 10, 3, 4, 9, 8, 5, 6, 7}},
                    OrderCase{"TwoLeftToRight", 2, BookletKind::LeftToRight, {2, 1}},
                    OrderCase{"OddCountKeepsItsMiddlePage", 5, BookletKind::LeftToRight, {5, 1, 2, 4, 3}},
                    OrderCase{"OnePage", 1, BookletKind::RightToLeft, {1}}),
    [](const testing::TestParamInfo<OrderCase>& row) { return std::string(row.param.name); });

TEST(BookletFillerCountTest, FillsUpToAMultipleOfFour)
{
    // Each value is (4 − count mod 4) mod 4. For example, 5 pages need 3 fillers to reach 8.
    const std::size_t expected[] = {0, 3, 2, 1, 0, 3, 2, 1, 0};
    for (std::size_t count = 0; count < std::size(expected); ++count)
        EXPECT_EQ(expected[count], BookletFillerCount(count)) << count << " pages";
}

TEST(BookletOrderTest, ALargeBookletIsAPermutationWithEachSheetFoldedAroundTheNext)
{
    // 2000 is a multiple of four, so no fillers are needed and the order must hold exactly 2000
    // entries.
    const std::size_t count = 2000;
    const std::vector<std::size_t> order = BookletOrder(count, BookletKind::LeftToRight);
    ASSERT_EQ(count, order.size());
    std::vector<bool> seen(count, false);
    for (std::size_t index : order) {
        ASSERT_LT(index, count);
        EXPECT_FALSE(seen[index]) << index;
        seen[index] = true;
    }
    // Each side holds two pages that face each other across the fold: their numbers add up to n + 1.
    for (std::size_t side = 0; side < count / 2; ++side)
        EXPECT_EQ(count + 1, order[2 * side] + order[2 * side + 1] + 2) << "side " << side;
}

}  // namespace
