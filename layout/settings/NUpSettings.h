#pragma once
// Several pages per sheet: the job feature JobNUpAllDocumentsContiguously.
#include <cstdint>

#include "framework/TicketDocument.h"

struct NUpSettings {
    std::int32_t featureState = -1;  // -1 absent, 0 found in the job feature
    std::int32_t pagesPerSheet = 0;  // after the settings pass: 0 no composition, 1 one page per sheet
    std::int32_t direction = 0;      // 0 RightBottom, 1 BottomRight, 2 LeftBottom, 3 BottomLeft
    std::int32_t borderLine = 1;     // 0 None, 1 SolidLine, 2 BreakLine
    std::int32_t mode = 0;           // reserved

    friend bool operator==(const NUpSettings&, const NUpSettings&) = default;
};

// The feature counts as found only with a PresentationDirection and PagesPerSheet above 0; a
// PagesPerSheet of 0 or less reads as 1. Absent elements leave the fields as they were.
HRESULT ReadNUpSettings(const CTicketDocument& document, NUpSettings* settings);
// Removes both N-up features, then writes the job feature when pagesPerSheet > 0.
HRESULT WriteNUpSettings(CTicketDocument& document, const NUpSettings& settings);
