#pragma once
// The user's page scaling: the PageScaling feature of a ticket with its sub-features and the
// driver's private PageScalingData.
#include <cstdint>
#include <string_view>

#include "framework/TicketDocument.h"
#include "geometry/ScalingFit.h"
#include "tickets/PageMediaSizeRecord.h"

// Option names by mode index; FitToPaper is a private option, the others are keywords.
inline constexpr std::string_view kScalingModeWords[] = {
    "None",
    "FitToPaper",
    "CustomSquare",
    "FitApplicationBleedSizeToPageImageableSize",
    "FitApplicationContentSizeToPageImageableSize",
    "FitApplicationMediaSizeToPageImageableSize",
    "FitApplicationMediaSizeToPageMediaSize",
};
// ScaleOffsetAlignment option names by alignment index.
inline constexpr std::string_view kScalingAlignmentWords[] = {
    "BottomCenter", "BottomLeft", "BottomRight", "Center", "LeftCenter", "RightCenter", "TopCenter", "TopLeft", "TopRight",
};

struct PageScalingRecord {
    ScalingMode mode = ScalingMode::None;
    std::int32_t scale = 100;          // percent, CustomSquare
    std::int32_t offsetWidth = 4233;   // microns, CustomSquare
    std::int32_t offsetHeight = 4233;  // microns
    ScalingAlignment alignment = ScalingAlignment::Center;
    PageMediaSizeRecord fitPaper;  // FitToPaper's paper
    bool scalePrintableArea = false;
    bool correctFixedPageSize = false;
    std::int16_t customPaperTemplate = 256;

    friend bool operator==(const PageScalingRecord&, const PageScalingRecord&) = default;
};

// Fills record from a ticket. An option that is none of the seven modes leaves the record as it
// is. Absent elements keep their defaults (S_OK); another failure of the private data ends the
// reading with it.
HRESULT ReadPageScaling(const CTicketDocument& document, PageScalingRecord* record);
// Replaces the ticket's PageScaling (and its parameters) and PageScalingData with the record's.
// E_INVALIDARG for a mode or alignment out of range, before anything is changed. Written with a
// default record this is the neutral form: no later stage scales again.
HRESULT WritePageScaling(CTicketDocument& document, const PageScalingRecord& record);
