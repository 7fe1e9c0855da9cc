#pragma once
// Poster printing: one logical page enlarged over a square grid of sheets, one output page per
// tile, each showing its piece of the page's imageable area over the whole imageable area of its
// sheet.
#include <cstdint>

#include "geometry/PosterTiles.h"
#include "layout/LayoutVisitor.h"
#include "layout/SheetEntry.h"
#include "tickets/PosterSettings.h"

class PosterProcessor final : public LayoutProcessor {
public:
    HRESULT Accept(LayoutVisitor& visitor) override { return visitor.VisitPoster(*this); }
    bool IsActive() const override { return settings.sheetsPerPage != 0; }
    void Reset() { *this = PosterProcessor(); }

    // The page's poster settings, and the grid they ask for.
    const PosterSettings& Settings() const { return settings; }
    void TakeSettings(const PosterSettings& pageSettings);
    // Tiles of the current page: the grid's, so that every tile shows a piece of its own.
    std::int32_t TileCount() const { return settings.sheetsPerPage >= 1 ? grid.Tiles() : 0; }
    // The tiles of this page, from the first, will cut the imageable area of pageArea.
    void StartPage(const ImageableSizeRecord& pageArea);
    // The next tile's transform and the piece of the page it shows; then the tile after it.
    PosterTilePlacement PlaceNextTile();

private:
    PosterSettings settings;
    PosterGrid grid;
    std::int32_t tileIndex = 0;
    PosterArea area;
};
