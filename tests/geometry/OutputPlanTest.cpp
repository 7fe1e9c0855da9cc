// Page ranges as typed and the output plan, one row per case: the request in, the sides out.
#include <gtest/gtest.h>

#include "geometry/OutputPlan.h"

namespace {

struct RangesCase {
    const char* name;
    const char* text;
    std::optional<std::vector<PageRange>> ranges;  // nullopt: refused
};

class PageRangesTest : public testing::TestWithParam<RangesCase> {};

TEST_P(PageRangesTest, TakesListsAsCupsDoesAndRefusesTheRest)
{
    // The whole optional is compared, so a refused text must give nullopt, not an empty list.
    EXPECT_EQ(GetParam().ranges, ParsePageRanges(GetParam().text));
}

constexpr std::uint32_t kEnd = PageRange::kOpenEnd;

INSTANTIATE_TEST_SUITE_P(
    Cases, PageRangesTest,
    testing::Values(RangesCase{"OnePage", "7", std::vector<PageRange>{{7, 7}}},
                    RangesCase{"List", "1,3-5,16", std::vector<PageRange>{{1, 1}, {3, 5}, {16, 16}}},
                    RangesCase{"ToTheEnd", "10-", std::vector<PageRange>{{10, kEnd}}},
                    RangesCase{"FromTheFirst", "-4", std::vector<PageRange>{{1, 4}}},
                    RangesCase{"Overlapping", "2-6,4-8", std::vector<PageRange>{{2, 6}, {4, 8}}},
                    RangesCase{"Empty", "", std::nullopt},
                    RangesCase{"EmptyItem", "1,,3", std::nullopt},
                    RangesCase{"TrailingComma", "1,", std::nullopt},
                    RangesCase{"Zero", "0-3", std::nullopt},
                    RangesCase{"Backwards", "5-3", std::nullopt},
                    RangesCase{"DashAlone", "-", std::nullopt},
                    RangesCase{"TwoDashes", "1-2-3", std::nullopt},
                    RangesCase{"Space", "1, 3", std::nullopt},
                    RangesCase{"Sign", "+2", std::nullopt},
                    RangesCase{"Word", "all", std::nullopt},
                    RangesCase{"TooLarge", "99999999999", std::nullopt}),
    [](const testing::TestParamInfo<RangesCase>& row) { return std::string(row.param.name); });

constexpr int B = -1;  // a blank side

struct PlanCase {
    const char* name;
    OutputRequest request;
    std::vector<int> sides;  // numbered from 1 as a reader counts them; B for a blank
};

class OutputPlanTest : public testing::TestWithParam<PlanCase> {};

TEST_P(OutputPlanTest, GivesTheSidesInPrintingOrder)
{
    // At gives a zero-based side index, or kBlankSide where a blank side goes.
    const COutputPlan plan(GetParam().request);
    std::vector<int> sides;
    for (std::size_t i = 0; i < plan.Size(); ++i)
        sides.push_back(plan.At(i) == kBlankSide ? B : static_cast<int>(plan.At(i)) + 1);
    EXPECT_EQ(GetParam().sides, sides);
}

OutputRequest Request(std::size_t sides, bool twoSided)
{
    OutputRequest request;
    request.sides = sides;
    request.twoSided = twoSided;
    return request;
}

OutputRequest Ranges(OutputRequest request, const char* text)
{
    // Dereferences the parse result without a check, so it is only given text that parses.
    request.ranges = *ParsePageRanges(text);
    return request;
}

OutputRequest Set(OutputRequest request, PageSet set)
{
    request.pageSet = set;
    return request;
}

OutputRequest Reversed(OutputRequest request)
{
    request.reverse = true;
    return request;
}

OutputRequest Copies(OutputRequest request, std::uint32_t copies, bool collate)
{
    request.copies = copies;
    request.collate = collate;
    return request;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputPlanTest,
    testing::Values(
        PlanCase{"Nothing", Request(3, false), {1, 2, 3}},
        PlanCase{"Ranges", Ranges(Request(20, false), "1,3-5,16"), {1, 3, 4, 5, 16}},
        PlanCase{"RangesAsASetInJobOrder", Ranges(Request(8, false), "6-7,2,5-6"), {2, 5, 6, 7}},
        PlanCase{"RangePastTheEnd", Ranges(Request(4, false), "3-10"), {3, 4}},
        PlanCase{"OpenRange", Ranges(Request(5, false), "4-"), {4, 5}},
        PlanCase{"RangesBeyondTheJob", Ranges(Request(4, false), "7-9"), {}},
        PlanCase{"Odd", Set(Request(5, true), PageSet::kOdd), {1, 3, 5}},
        PlanCase{"Even", Set(Request(5, true), PageSet::kEven), {2, 4}},
        PlanCase{"EvenWithinRanges", Set(Ranges(Request(9, false), "3-8"), PageSet::kEven), {4, 6, 8}},
        PlanCase{"ReverseOneSided", Reversed(Request(3, false)), {3, 2, 1}},
        PlanCase{"ReverseTwoSidedKeepsEachSheet", Reversed(Request(3, true)), {3, B, 1, 2}},
        PlanCase{"ReverseTwoSidedEven", Reversed(Request(4, true)), {3, 4, 1, 2}},
        PlanCase{"ReverseChosenSides", Reversed(Ranges(Request(10, true), "2-4")), {4, B, 2, 3}},
        PlanCase{"CollatedTwoSidedOdd", Copies(Request(5, true), 3, true),
                 {1, 2, 3, 4, 5, B, 1, 2, 3, 4, 5, B, 1, 2, 3, 4, 5, B}},
        PlanCase{"UncollatedTwoSidedOdd", Copies(Request(5, true), 3, false),
                 {1, 2, 1, 2, 1, 2, 3, 4, 3, 4, 3, 4, 5, B, 5, B, 5, B}},
        PlanCase{"CollatedOneSided", Copies(Request(3, false), 2, true), {1, 2, 3, 1, 2, 3}},
        PlanCase{"UncollatedOneSided", Copies(Request(3, false), 2, false), {1, 1, 2, 2, 3, 3}},
        PlanCase{"ReversedCopies", Copies(Reversed(Request(3, true)), 2, true), {3, B, 1, 2, 3, B, 1, 2}},
        PlanCase{"OneCopyTwoSidedOddAddsNothing", Copies(Request(3, true), 1, false), {1, 2, 3}},
        PlanCase{"EmptyJob", Copies(Request(0, true), 3, true), {}}),
    [](const testing::TestParamInfo<PlanCase>& row) { return std::string(row.param.name); });

TEST(OutputPlanTest, TellsWhetherTheOutputIsTheJobAsItIs)
{
    // Unchanged holds when the plan lists the job's sides in order and adds nothing. A range
    // running past the end, or an empty job, still counts.
    EXPECT_TRUE(COutputPlan(Request(4, true)).Unchanged());
    EXPECT_TRUE(COutputPlan(Ranges(Request(4, true), "1-9")).Unchanged());
    EXPECT_TRUE(COutputPlan(Request(0, false)).Unchanged());
    EXPECT_FALSE(COutputPlan(Ranges(Request(4, true), "2-9")).Unchanged());
    EXPECT_FALSE(COutputPlan(Reversed(Request(1, true))).Unchanged());
    EXPECT_FALSE(COutputPlan(Copies(Request(2, false), 2, true)).Unchanged());
    EXPECT_TRUE(COutputPlan(Ranges(Request(4, false), "5-")).Empty());
    // A range beyond every page empties the plan, and an empty plan for a four-side job is not
    // unchanged.
    EXPECT_FALSE(COutputPlan(Ranges(Request(4, false), "5-")).Unchanged());
}

TEST(OutputPlanTest, CountsCopiesOfALargeJobWithoutListingThem)
{
    const COutputPlan plan(Copies(Request(2000, true), 9999, false));
    // 2000 × 9999 = 19,998,000 positions, of which only a few are checked.
    ASSERT_EQ(2000u * 9999u, plan.Size());
    EXPECT_EQ(0u, plan.At(0));
    // Uncollated two-sided output repeats each sheet. Positions 0 and 1 hold sheet one, position 2
    // starts its second copy, and the last position is the final side, index 1999.
    EXPECT_EQ(1u, plan.At(1));
    EXPECT_EQ(0u, plan.At(2));
    EXPECT_EQ(1999u, plan.At(plan.Size() - 1));
}

} // namespace
