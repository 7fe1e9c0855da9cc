#include "geometry/FinishTurn.h"

namespace {

using enum PageLength;

// By mirror code: the page turned a quarter onto the transverse paper, then mirrored.
constexpr FinishTurn kQuarterTurned[] = {
    {0, 1, -1, 0, Height, Zero},
    {0, -1, -1, 0, Height, Width},
    {0, 1, 1, 0, Zero, Zero},
    {0, -1, 1, 0, Zero, Width},
};
// By mirror code, on the page's own paper; code 0 changes nothing.
constexpr FinishTurn kUpright[] = {
    {1, 0, 0, 1, Zero, Zero},
    {-1, 0, 0, 1, Width, Zero},
    {1, 0, 0, -1, Zero, Height},
    {-1, 0, 0, -1, Width, Height},
};

} // namespace

std::optional<FinishTurn> FinishPageTurn(std::int32_t mirrorCode, bool quarterTurn)
{
    if (mirrorCode < 0 || mirrorCode > 3 || (mirrorCode == 0 && !quarterTurn))
        return std::nullopt;
    return quarterTurn ? kQuarterTurned[mirrorCode] : kUpright[mirrorCode];
}

FitRect TurnPageBox(const FitRect& box, float width, float height)
{
    return {height - box.y - box.height, width - box.x - box.width, box.height, box.width};
}
