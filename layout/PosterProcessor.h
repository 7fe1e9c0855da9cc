#pragma once
// Poster printing: one logical page over several sheets. Each tile shows the whole page for now;
// the tile grid and its scale come with poster tiling.
#include <cstdint>

#include "layout/LayoutVisitor.h"
#include "layout/settings/PosterSettings.h"

class PosterProcessor final : public LayoutProcessor {
public:
    HRESULT Accept(LayoutVisitor& visitor) override { return visitor.VisitPoster(*this); }
    bool IsActive() const override { return settings.sheetsPerPage != 0; }
    void Reset() { *this = PosterProcessor(); }

    PosterSettings settings;
    std::int32_t tileIndex = 0;
};
