#pragma once
// The order in which the sheet sides of a job come out when a job asks for some of its pages, odd
// or even sides, the last sheet first, or several copies. Counts in, side indexes out: no XML, no
// COM.
//
// Pages are chosen first (ranges and odd or even, by the side's number in the job, counted from
// 1), then laid out on sheets again: two sides a sheet when printed on both sides. Reversed, the
// sheets come last to first, each keeping its front and back. Copies repeat the whole (collated)
// or each sheet (uncollated). Two-sided, a reversed or copied job ends on a whole sheet, so that
// every copy starts on a sheet of its own: a blank back fills an odd count.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "geometry/PageRanges.h"

enum class PageSet { kAll, kOdd, kEven };

struct OutputRequest {
    std::size_t sides = 0;          // the sheet sides the chain emits
    bool twoSided = false;
    std::vector<PageRange> ranges;  // empty: every side
    PageSet pageSet = PageSet::kAll;
    bool reverse = false;
    std::uint32_t copies = 1;
    bool collate = true;
};

// One output position that holds no side of the job: the empty back of a sheet.
inline constexpr std::size_t kBlankSide = std::numeric_limits<std::size_t>::max();

class COutputPlan {
public:
    explicit COutputPlan(const OutputRequest& request);

    // Output positions, copies included.
    std::size_t Size() const { return copy_.size() * copies_; }
    // The side (from 0, as emitted) printed at position, or kBlankSide.
    std::size_t At(std::size_t position) const;
    // Whether any side was chosen at all.
    bool Empty() const { return copy_.empty(); }
    // Whether the output is the job's sides once, in order, with nothing left out or added.
    bool Unchanged() const { return unchanged_; }

private:
    std::vector<std::size_t> copy_;  // one copy's positions
    std::size_t sheetSides_ = 1;
    std::size_t copies_ = 1;
    bool collate_ = true;
    bool unchanged_ = true;
};
