#pragma once
// One page over several sheets: the page feature PagePoster and the driver's PagePosterData.
#include <cstdint>

#include "framework/TicketDocument.h"
#include "tickets/OffOn.h"

struct PosterSettings {
    std::int32_t sheetsPerPage = 0;  // 0 no poster
    std::uint8_t hideFlag = 0;       // low byte of PagePosterData/HideFlag
    OffOn cutOutLine = OffOn::Off;   // PagePrintCutOutLine

    friend bool operator==(const PosterSettings&, const PosterSettings&) = default;
};

HRESULT ReadPosterSettings(const CTicketDocument& document, PosterSettings* settings);
