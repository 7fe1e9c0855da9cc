#pragma once
// Several pages per sheet: the job feature JobNUpAllDocumentsContiguously.
#include <cstdint>

#include "framework/TicketDocument.h"
#include "tickets/FeatureState.h"

// The order of the pages in the cells, the options of PresentationDirection by index.
enum class PresentationDirection : std::int32_t { RightBottom = 0, BottomRight, LeftBottom, BottomLeft };
// The lines between the cells, the options of the private BorderLine by index.
enum class BorderLine : std::int32_t { None = 0, SolidLine, BreakLine };

struct NUpSettings {
    FeatureState featureState = FeatureState::Absent;  // Job when found in the job feature
    std::int32_t pagesPerSheet = 0;  // after the settings pass: 0 no composition, 1 one page per sheet
    PresentationDirection direction = PresentationDirection::RightBottom;
    BorderLine borderLine = BorderLine::SolidLine;
    std::int32_t mode = 0;           // reserved

    friend bool operator==(const NUpSettings&, const NUpSettings&) = default;
};

// The feature counts as found only with a PresentationDirection and PagesPerSheet above 0; a
// PagesPerSheet of 0 or less reads as 1. Absent elements leave the fields as they were.
HRESULT ReadNUpSettings(const CTicketDocument& document, NUpSettings* settings);
// Removes both N-up features, then writes the job feature when pagesPerSheet > 0.
HRESULT WriteNUpSettings(CTicketDocument& document, const NUpSettings& settings);
