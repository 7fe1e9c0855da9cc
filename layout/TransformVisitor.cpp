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

HRESULT TransformVisitor::VisitBinding(BindingProcessor& processor)
{
    // Tiles get no gutter: each fills its own sheet.
    if (posterTile)
        return S_OK;
    if (processor.refreshDocumentSheet) {
        processor.documentOrientation = sheetMedia.orientation;
        processor.refreshDocumentSheet = false;
    }
    processor.currentOrientation = sheetMedia.orientation;
    // A booklet page moves within its side; other bindings move the whole sheet when it is emitted.
    if (!processor.binding.Booklet())
        return S_OK;
    if (processor.recomputeGutter) {
        processor.RebuildGutter();
        processor.recomputeGutter = false;
    }
    binding.Multiply(&processor.gutter, Gdiplus::MatrixOrderAppend);
    processor.recomputeGutter = true;
    processor.bookletParity = 1 - processor.bookletParity;
    return S_OK;
}
