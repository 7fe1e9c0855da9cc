#pragma once
// Where a header/footer line goes on a page: the start of its text, its baseline and the width
// its background, underline and strike-out bands cover. Plain numbers in 1/96 inch.
#include <cstdint>
#include <string>

#include "geometry/ScalingFit.h"
#include "tickets/HeaderFooterRecord.h"

// The measures of the text in its font.
struct HeaderFooterTextMetrics {
    float ascent = 0;
    float descent = 0;
    float textWidth = 0;  // the whole text
    // Fractions of the em, from the font's tables.
    float underlinePosition = 0;
    float underlineThickness = 0;
    float strikeOutPosition = 0;
    float strikeOutThickness = 0;
};

struct HeaderFooterPlacement {
    std::int32_t em = 0;  // the font size in 1/96 inch, rounded
    float x = 0;          // start of the text
    float y = 0;          // baseline
    float width = 0;      // the text, half an em wider when italic (its slant reaches further)
};

// The part of the printer's imageable area that the page shows: the area within the box the page's
// content is clipped to (its content box, or the page itself). A page smaller than the paper it is
// printed on without scaling ends before the area does, and the line must land on the page. Where
// the area lies within the box it is kept as it is; in a direction where the two do not meet at
// all, the box alone is taken, so that the line is still drawn on the page.
FitRect HeaderFooterArea(const FitRect& imageableArea, const FitRect& pageBox);

// Left and Right keep to the printer's imageable area; Center centres on the page's own width.
// Top puts the ascent under the area's top, Bottom the descent over its bottom.
HeaderFooterPlacement PlaceHeaderFooter(const HeaderFooterRecord& record, const HeaderFooterTextMetrics& metrics,
                                        float pageWidth, const FitRect& overlayArea);

// The Data of a band between the heights first and second across the placement's width:
// "M x,first L x,second x+width,second x+width,first z".
std::string HeaderFooterBandData(const HeaderFooterPlacement& placement, float first, float second);
