#pragma once
// The finisher's page turns: the quarter turn onto transverse paper, the mirror images and the
// half turn, as XPS matrices whose entries are 0 or ±1 and whose translations are the page's own
// width or height; and the page boxes carried over onto the turned page. Lengths in 1/96 inch.
#include <cstdint>
#include <optional>

#include "geometry/ScalingFit.h"

// The mirror codes of the finisher, from the ticket's mirror and reverse settings.
enum class FinishMirror : std::int32_t { None = 0, FlipHorizontal = 1, FlipVertical = 2, HalfTurn = 3 };

// What a translation of a turn measures: nothing, the page's width or its height.
enum class PageLength { Zero, Width, Height };

// (x, y) goes to (m11·x + m21·y + dx, m12·x + m22·y + dy), dx and dy the page lengths named.
struct FinishTurn {
    int m11 = 1, m12 = 0, m21 = 0, m22 = 1;
    PageLength dx = PageLength::Zero;
    PageLength dy = PageLength::Zero;
};

// The turn for mirrorCode (0 to 3) and a quarter turn onto transverse paper; empty when the page
// is neither turned nor mirrored, or for a code outside 0 to 3.
std::optional<FinishTurn> FinishPageTurn(std::int32_t mirrorCode, bool quarterTurn);

// A box (x, y, w, h) of a width × height page as written on the page turned onto transverse
// paper: (height − y − h, width − x − w, h, w).
FitRect TurnPageBox(const FitRect& box, float width, float height);
