#include "layout/PlanningVisitor.h"

HRESULT PlanningVisitor::VisitPoster(PosterProcessor& processor)
{
    processor.StartPage(page.imageable);
    tileCount = processor.TileCount();
    return S_OK;
}

HRESULT PlanningVisitor::VisitNUp(NUpProcessor& processor)
{
    pagesPerSheet = processor.settings.pagesPerSheet;
    cellIndex = processor.cellIndex;
    sheetBefore = processor.sheet;
    if (divideChanged) {
        sheetIncomplete = cellIndex != 0;
        processor.cellIndex = cellIndex = 0;
        processor.recomputeGeometry = true;
    }
    // One geometry serves every later sheet, until a new section or a poster.
    if (processor.cellIndex == 0 && processor.recomputeGeometry) {
        processor.ComputeGeometry(page, query);
        processor.recomputeGeometry = false;
    }
    processor.DecideOrientation(page);
    sheetAfter = processor.sheet;
    return S_OK;
}

HRESULT PlanningVisitor::VisitBinding(BindingProcessor& processor)
{
    duplexOn = processor.duplex.kind != 0;
    evenSides = processor.sideCount % 2 == 0;
    if (divideChanged && processor.binding.Booklet()) {
        processor.recomputeGutter = true;
        processor.bookletParity = 0;
    }
    return S_OK;
}
