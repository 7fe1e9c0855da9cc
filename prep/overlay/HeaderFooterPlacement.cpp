#include "prep/overlay/HeaderFooterPlacement.h"

#include <algorithm>
#include <cstdio>

#include "prep/overlay/OverlayMarkupValues.h"

namespace {

// One direction of HeaderFooterArea: the stretch from start over length, kept within the box's.
void KeepWithin(float boxStart, float boxLength, float* start, float* length)
{
    const float end = *start + *length, boxEnd = boxStart + boxLength;
    // Within the box the area's own numbers stay, so that the line keeps its place to the bit.
    if (*start >= boxStart && end <= boxEnd)
        return;
    const float from = std::max(*start, boxStart), to = std::min(end, boxEnd);
    if (!(from < to)) {
        *start = boxStart;
        *length = boxLength;
        return;
    }
    *start = from;
    *length = to - from;
}

} // namespace

FitRect HeaderFooterArea(const FitRect& imageableArea, const FitRect& pageBox)
{
    FitRect area = imageableArea;
    KeepWithin(pageBox.x, pageBox.width, &area.x, &area.width);
    KeepWithin(pageBox.y, pageBox.height, &area.y, &area.height);
    return area;
}

HeaderFooterPlacement PlaceHeaderFooter(const HeaderFooterRecord& record, const HeaderFooterTextMetrics& metrics,
                                        float pageWidth, const FitRect& area)
{
    HeaderFooterPlacement placement;
    placement.em = EmSizeOf(record.fontSize);
    placement.width = metrics.textWidth + (record.italic ? static_cast<float>(placement.em / 2) : 0.0f);
    switch (record.positionX) {
    case HeaderFooterPositionX::Center: placement.x = (pageWidth - placement.width) * 0.5f; break;
    case HeaderFooterPositionX::Right: placement.x = area.x + area.width - placement.width; break;
    case HeaderFooterPositionX::Left: placement.x = area.x; break;
    }
    placement.y = record.positionY == HeaderFooterPositionY::Top ? area.y + metrics.ascent
                                                                 : area.y + area.height - metrics.descent;
    return placement;
}

std::string HeaderFooterBandData(const HeaderFooterPlacement& p, float first, float second)
{
    // Eight numbers of at most 40 characters each, even for the largest float.
    char data[512];
    const float right = p.x + p.width;
    std::snprintf(data, sizeof data, "M %.2f,%.2f L %.2f,%.2f %.2f,%.2f %.2f,%.2f z", p.x, first, p.x, second, right,
                  second, right, first);
    return data;
}
