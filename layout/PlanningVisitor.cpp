/*
 * Each Visit method records what one processor knows about the logical page's sheet; when
 * divideChanged is set, the N-up and binding processors also start a new section.
 */
#include "layout/PlanningVisitor.h"

HRESULT PlanningVisitor::VisitPoster(PosterProcessor& processor)
{
    processor.StartPage(page.imageable);
    tileCount = processor.TileCount();
    return S_OK;
}

HRESULT PlanningVisitor::VisitNUp(NUpProcessor& processor)
{
    pagesPerSheet = processor.Settings().pagesPerSheet;
    cellIndex = processor.CellIndex();
    sheetBefore = processor.Sheet();
    // A new section with cells already used leaves that sheet incomplete, and the cell index
    // restarts at 0.
    if (divideChanged) {
        sheetIncomplete = cellIndex != 0;
        processor.StartSection();
        cellIndex = 0;
    }
    processor.PlanPage(page, query);
    sheetAfter = processor.Sheet();
    return S_OK;
}

HRESULT PlanningVisitor::VisitBinding(BindingProcessor& processor)
{
    duplexOn = processor.Duplex().kind != DuplexKind::OneSided;
    evenSides = processor.OnFrontSide();
    if (divideChanged)
        processor.StartSection();
    return S_OK;
}
