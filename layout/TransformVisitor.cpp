#include "layout/TransformVisitor.h"

void TransformVisitor::Start(const SheetEntry& entry)
{
    posterTile = entry.posterTile;
    nup.Reset();
    binding.Reset();
    poster.Reset();
    border = SheetBorder();
    const ImageableSizeRecord& area = page.imageable;
    clip = {MicronsToMarkup(area.originWidth), MicronsToMarkup(area.originHeight),
            MicronsToMarkup(area.originWidth + area.extentWidth), MicronsToMarkup(area.originHeight + area.extentHeight)};
}

HRESULT TransformVisitor::VisitPoster(PosterProcessor&)
{
    // A tile shows the whole page until poster tiling places it.
    return S_OK;
}

HRESULT TransformVisitor::VisitNUp(NUpProcessor& processor)
{
    if (posterTile) {
        processor.recomputeGeometry = true;
        processor.recomputeCell = true;
        processor.cellIndex = 0;
        return S_OK;
    }
    // The sheet's border goes with the entry that starts the sheet.
    if (processor.cellIndex == 0 && processor.settings.borderLine != 0)
        border = processor.border;
    nup = processor.PlaceNextPage();
    return S_OK;
}

HRESULT TransformVisitor::VisitBinding(BindingProcessor&)
{
    // No booklet shift until booklet sides are placed.
    return S_OK;
}
