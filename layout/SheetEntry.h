#pragma once
// One planned output step for a logical page, and the pieces it carries: where the page goes on
// the output page, what of it shows, and the border lines of the sheet it starts.
#include <array>
#include <cstdint>
#include <vector>

#include "geometry/MarkupUnits.h"
#include "platform/gdiplus/Matrix.h"
#include "tickets/ImageableSizeRecord.h"
#include "tickets/MirrorSettings.h"
#include "tickets/NUpSettings.h"
#include "tickets/PageMediaSizeRecord.h"

// Lengths in 1/96 inch.
struct SheetBorder {
    float thickness = 0;
    float dash = 0;
    std::vector<std::array<float, 3>> horizontal;  // x1, y, x2
    std::vector<std::array<float, 3>> vertical;    // x, y1, y2
    BorderLine kind = BorderLine::None;

    // A border that is drawn: a kind and at least one line.
    bool Drawn() const { return kind != BorderLine::None && (!horizontal.empty() || !vertical.empty()); }
};

struct ClipRect {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;

    // A rectangle that shows something; an empty one stands for "no clip known".
    bool Known() const { return x2 > x1 && y2 > y1; }
};

// The paper, imageable area and mirror setting of an output sheet (or of a logical page).
struct SheetRecord {
    PageMediaSizeRecord media;
    ImageableSizeRecord imageable;
    MirrorSettings mirror;
};

struct SheetEntry {
    bool blank = false;       // an empty side instead of content
    bool posterTile = false;  // belongs to a poster of the current page
    bool flush = false;       // close the open composed page without adding content
    bool duplexOn = false;
    bool startsPage = false;
    bool endsPage = true;
    Gdiplus::Matrix transform;
    ClipRect clip;
    SheetBorder border;
};
