#pragma once
// The cut-out marks of a poster tile: the four corners of its imageable area, a little inside it,
// each an L of two strokes a fifteenth of the side long, and a stroke of the same length at the
// middle of each side. Lengths in 1/96 inch, single precision as the markup carries them.
#include <array>

#include "geometry/ScalingFit.h"

// A stroke from (x, y), length along x (horizontal) or y (vertical); the length may be negative.
struct MarkStroke {
    float x = 0;
    float y = 0;
    float length = 0;
    bool vertical = false;
};

// How far inside the imageable area the marks are drawn, so that a whole stroke prints.
inline constexpr float kCutOutMarkInset = 0.64f;

// The twelve strokes for the area: each corner's vertical then horizontal stroke (top left, top
// right, bottom left, bottom right), then the middles of the left and right sides, then of the
// top and bottom sides.
std::array<MarkStroke, 12> CutOutMarks(const FitRect& area);
