/*
 * Compares orientation codes without shared state; a code outside 0 to 3 is neither portrait,
 * reversed nor upright, so it never mismatches and never flips.
 */
#include "geometry/NUpOrientation.h"

std::uint32_t FlippedOrientation(std::uint32_t orientation)
{
    switch (orientation) {
    case 0: return 1;
    case 1: return 0;
    case 2: return 3;
    case 3: return 2;
    default: return orientation;
    }
}

bool ReverseMismatch(std::uint32_t sheetOrientation, std::uint32_t pageOrientation)
{
    const auto reversed = [](std::uint32_t orientation) { return orientation == 2 || orientation == 3; };
    const auto upright = [](std::uint32_t orientation) { return orientation == 0 || orientation == 1; };
    return (upright(sheetOrientation) && reversed(pageOrientation)) ||
           (reversed(sheetOrientation) && upright(pageOrientation));
}

bool NUpRotates(bool flippedSheet, std::uint32_t sheetOrientation, std::uint32_t pageOrientation)
{
    const bool sameClass = PortraitClass(sheetOrientation) == PortraitClass(pageOrientation);
    // A portrait page on a portrait sheet stays upright in an ordinary grid but turns in a flipped
    // 2-up one, whose cells are landscape-shaped.
    return flippedSheet ? sameClass : !sameClass;
}
