/*
 * Shrinks the area by the inset on every side and draws a stroke a fifteenth of the shrunk side
 * long from each inner corner, negative lengths pointing back inward from the right and bottom
 * edges.
 */
#include "geometry/CutOutMarks.h"

std::array<MarkStroke, 12> CutOutMarks(const FitRect& area)
{
    const float x0 = area.x + kCutOutMarkInset;
    const float y0 = area.y + kCutOutMarkInset;
    const float w = area.width - 2 * kCutOutMarkInset;
    const float h = area.height - 2 * kCutOutMarkInset;
    const float lv = h / 15;
    const float lh = w / 15;
    const float x1 = x0 + w;
    const float y1 = y0 + h;
    // Middle strokes start half a stroke before the midpoint so that they straddle it: an inner
    // side of 960 gives a 64-long stroke starting at 448.
    const float ym = y0 + h * 0.5f - lv * 0.5f;
    const float xm = x0 + w * 0.5f - lh * 0.5f;
    return {{
        {x0, y0, lv, true},
        {x0, y0, lh, false},
        {x1, y0, lv, true},
        {x1, y0, -lh, false},
        {x0, y1, -lv, true},
        {x0, y1, lh, false},
        {x1, y1, -lv, true},
        {x1, y1, -lh, false},
        {x0, ym, lv, true},
        {x1, ym, lv, true},
        {xm, y0, lh, false},
        {xm, y1, lh, false},
    }};
}
