#pragma once
// Which cell of the grid each page of a sheet takes, in the order of the presentation direction:
// 0 RightBottom (left to right, then down), 1 BottomRight (top to bottom, then right),
// 2 LeftBottom (right to left, then down), 3 BottomLeft (top to bottom, then left).
#include <cstdint>
#include <vector>

struct NUpCell {
    std::int32_t column = 0;
    std::int32_t row = 0;
    friend bool operator==(const NUpCell&, const NUpCell&) = default;
};

class NUpCellMap {
public:
    NUpCellMap() = default;
    // Every cell of columns × rows by its index in direction; an unknown direction fills as 0.
    NUpCellMap(std::int32_t columns, std::int32_t rows, std::int32_t direction);

    // The cell of the page at index within the sheet; (0, 0) for an index the grid does not hold.
    NUpCell At(std::int32_t index) const;
    std::size_t Size() const { return cells.size(); }

private:
    std::vector<NUpCell> cells;
};
