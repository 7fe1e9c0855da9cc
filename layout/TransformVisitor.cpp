#include "layout/TransformVisitor.h"

void TransformVisitor::Start(const SheetEntry& entry)
{
    posterTile = entry.posterTile;
    nup.Reset();
    binding.Reset();
    poster.Reset();
    border = SheetBorder();
    const ImageableSizeRecord& area = page.imageable;
    clip = {MicronsToMarkupUnits(area.originWidth), MicronsToMarkupUnits(area.originHeight),
            MicronsToMarkupUnits(area.originWidth + area.extentWidth), MicronsToMarkupUnits(area.originHeight + area.extentHeight)};
}

HRESULT TransformVisitor::VisitPoster(PosterProcessor& processor)
{
    if (!posterTile)
        return S_OK;
    const PosterTilePlacement tile = processor.PlaceNextTile();
    poster.Multiply(&tile.matrix, Gdiplus::MatrixOrderAppend);
    clip = {tile.x1, tile.y1, tile.x2, tile.y2};
    return S_OK;
}

HRESULT TransformVisitor::VisitNUp(NUpProcessor& processor)
{
    if (posterTile) {
        processor.StartOverAfterPosterTile();
        return S_OK;
    }
    // The sheet's border goes with the entry that starts the sheet.
    if (processor.CellIndex() == 0 && processor.Settings().borderLine != BorderLine::None)
        border = processor.Border();
    nup = processor.PlaceNextPage();
    return S_OK;
}

HRESULT TransformVisitor::VisitBinding(BindingProcessor& processor)
{
    // Tiles get no gutter: each fills its own sheet.
    if (posterTile)
        return S_OK;
    processor.TakeSheetOrientation(sheetMedia.orientation);
    // A booklet page moves within its side; other bindings move the whole sheet when it is emitted.
    if (!processor.Binding().Booklet())
        return S_OK;
    const Gdiplus::Matrix gutter = processor.NextBookletPageGutter();
    binding.Multiply(&gutter, Gdiplus::MatrixOrderAppend);
    return S_OK;
}
