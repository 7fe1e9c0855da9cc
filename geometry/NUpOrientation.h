#pragma once
// The four orientation codes of a paper (0 Landscape, 1 Portrait, 2 ReverseLandscape,
// 3 ReversePortrait) and how N-up compares a page with its sheet.
#include <cstdint>

// Portrait and ReversePortrait.
inline bool PortraitClass(std::uint32_t orientation) { return orientation == 1 || orientation == 3; }

// Portrait ↔ Landscape and ReversePortrait ↔ ReverseLandscape; another code stays.
std::uint32_t FlippedOrientation(std::uint32_t orientation);

// One of the two is a reversed orientation and the other not: the page is upside down on the sheet.
bool ReverseMismatch(std::uint32_t sheetOrientation, std::uint32_t pageOrientation);

// A page is turned a quarter into its cell when its class differs from the sheet's, or, on a
// flipped sheet (whose cells have the shape of the other class), when the classes are the same.
bool NUpRotates(bool flippedSheet, std::uint32_t sheetOrientation, std::uint32_t pageOrientation);
