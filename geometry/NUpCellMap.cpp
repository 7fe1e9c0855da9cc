/*
 * Fills the map by walking every cell row by row and storing it at the index its direction gives,
 * so At is a plain vector read.
 */
#include "geometry/NUpCellMap.h"

NUpCellMap::NUpCellMap(std::int32_t columns, std::int32_t rows, std::int32_t direction)
{
    // A grid without columns or rows leaves the map empty, and At then answers (0, 0).
    if (columns < 1 || rows < 1)
        return;
    cells.resize(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    for (std::int32_t j = 0; j < rows; ++j) {
        for (std::int32_t i = 0; i < columns; ++i) {
            std::int32_t index = columns * j + i;
            // Each formula numbers every cell once. With 2 columns and 3 rows, direction 1 puts
            // cell (1, 0) at 3 × 1 + 0 = 3, and direction 2 puts (0, 0) at 1.
            if (direction == 1)
                index = rows * i + j;
            else if (direction == 2)
                index = (j + 1) * columns - i - 1;
            else if (direction == 3)
                index = (columns - i - 1) * rows + j;
            cells[static_cast<std::size_t>(index)] = {i, j};
        }
    }
}

NUpCell NUpCellMap::At(std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= cells.size())
        return {};
    return cells[static_cast<std::size_t>(index)];
}
