/*
 * Keeps a poster grid for the page's settings and hands out tile placements in order, going back
 * to the first tile after the last one.
 */
#include "layout/PosterProcessor.h"

void PosterProcessor::TakeSettings(const PosterSettings& pageSettings)
{
    settings = pageSettings;
    // A sheetsPerPage below 1 keeps the previous grid, and TileCount then reports 0.
    if (settings.sheetsPerPage >= 1)
        grid = ChoosePosterGrid(settings.sheetsPerPage);
}

void PosterProcessor::StartPage(const ImageableSizeRecord& pageArea)
{
    tileIndex = 0;
    area = {MicronsToMarkupUnits(pageArea.originWidth), MicronsToMarkupUnits(pageArea.originHeight),
            MicronsToMarkupUnits(pageArea.extentWidth), MicronsToMarkupUnits(pageArea.extentHeight)};
}

PosterTilePlacement PosterProcessor::PlaceNextTile()
{
    PosterTilePlacement placement = PlacePosterTile(grid, PosterTileAt(grid, tileIndex), area);
    if (++tileIndex >= grid.Tiles())
        tileIndex = 0;
    return placement;
}
