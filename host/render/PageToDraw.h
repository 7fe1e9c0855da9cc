#pragma once
// One output page the sheet renderer draws: a side of the processed job (its position among the
// package's pages, from 0) or a blank side of a given size. A list of them, in output order, is
// what the PDF and the preview draw; a page plan (copies, reversed order) is such a list too.
#include <cstddef>
#include <limits>

struct PageToDraw {
    static constexpr std::size_t kBlank = std::numeric_limits<std::size_t>::max();

    std::size_t side = kBlank;  // the package's page, or kBlank
    double width = 0;           // 1/96 inch
    double height = 0;

    bool Blank() const { return side == kBlank; }
};
