/*
 * Works out one copy's side order in the constructor by choosing, padding and reversing. At
 * expands copies arithmetically without storing them, so only one copy is ever held.
 */
#include "geometry/OutputPlan.h"

#include <algorithm>

namespace {

bool Chosen(const OutputRequest& request, std::size_t number)
{
    // Numbers count from 1, so the odd set keeps sides 0, 2, 4 as emitted.
    if (request.pageSet == PageSet::kOdd && number % 2 == 0)
        return false;
    if (request.pageSet == PageSet::kEven && number % 2 != 0)
        return false;
    return request.ranges.empty() || InPageRanges(request.ranges, number);
}

} // namespace

COutputPlan::COutputPlan(const OutputRequest& request)
    : sheetSides_(request.twoSided ? 2 : 1), copies_(std::max<std::uint32_t>(1, request.copies)), collate_(request.collate)
{
    for (std::size_t side = 0; side < request.sides; ++side)
        if (Chosen(request, side + 1))
            copy_.push_back(side);
    // Nothing chosen leaves one empty copy; that output is unchanged only for a job with no sides.
    if (copy_.empty()) {
        copies_ = 1;
        unchanged_ = request.sides == 0;
        return;
    }
    // Padding falls only where reversing or copying would split a sheet: three chosen two-sided
    // sides become 0 1 2 blank.
    if ((request.reverse || copies_ > 1) && copy_.size() % sheetSides_ != 0)
        copy_.push_back(kBlankSide);
    if (request.reverse) {
        std::vector<std::size_t> reversed;
        reversed.reserve(copy_.size());
        // Sheets go last to first, each keeping its own side order: 0 1 2 blank becomes 2 blank 0
        // 1.
        for (std::size_t sheet = copy_.size() / sheetSides_; sheet-- > 0;)
            reversed.insert(reversed.end(), copy_.begin() + sheet * sheetSides_, copy_.begin() + (sheet + 1) * sheetSides_);
        copy_ = std::move(reversed);
    }
    unchanged_ = copies_ == 1 && copy_.size() == request.sides;
    for (std::size_t i = 0; unchanged_ && i < copy_.size(); ++i)
        unchanged_ = copy_[i] == i;
}

std::size_t COutputPlan::At(std::size_t position) const
{
    if (collate_ || copies_ == 1)
        return copy_[position % copy_.size()];
    // Uncollated: each sheet copies times, then the next.
    const std::size_t block = sheetSides_ * copies_;
    // Two-sided, 2 copies, one copy 0 1 2 3: the block is 4, and position 5 reads index 5 / 4 × 2
    // + 5 % 4 % 2 = 3, giving 0 1 0 1 2 3 2 3.
    return copy_[position / block * sheetSides_ + position % block % sheetSides_];
}
