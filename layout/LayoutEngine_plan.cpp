// Planning and transforms: what a logical page becomes (flushes, blank sides, content, poster
// tiles) and where each content entry places it.
#include "layout/LayoutEngine.h"
#include "layout/PlanningVisitor.h"
#include "layout/TransformVisitor.h"

// Builds the entries the current logical page becomes. A section change first ends a sheet left
// incomplete with a flush, adding a blank side for two-sided printing according to evenSides. A
// page without poster tiles is one content entry; a poster gives a content entry and a blank tile
// entry per tile, after flushing a sheet already holding pages.
HRESULT LayoutEngine::Plan()
{
    const ImageableAreaQuery query = [this](const PageMediaSizeRecord& media, ImageableSizeRecord* area) {
        return QueryImageableArea(media, area);
    };
    PlanningVisitor visitor(page, divideTracker.Changed(), query);
    HRESULT hr = VisitProcessors(visitor, true);
    if (FAILED(hr))
        return hr;
    std::vector<SheetEntry> plan;
    auto flushAndBlank = [&](bool sheetIncomplete) {
        if (sheetIncomplete) {
            plan.emplace_back().flush = true;
            if (visitor.duplexOn && visitor.evenSides)
                plan.emplace_back().blank = true;
        } else if (visitor.duplexOn && !visitor.evenSides) {
            plan.emplace_back().blank = true;
        }
    };
    if (divideTracker.Changed())
        flushAndBlank(visitor.sheetIncomplete);
    if (visitor.tileCount < 1) {
        plan.emplace_back();
    } else {
        if (!divideTracker.Changed())
            flushAndBlank(visitor.cellIndex >= 1);
        for (std::int32_t tile = 0; tile < visitor.tileCount; ++tile) {
            plan.emplace_back().posterTile = true;
            SheetEntry& blank = plan.emplace_back();
            blank.blank = true;
            blank.posterTile = true;
        }
    }
    // Numbers the content entries into cells from the processors' cell index. Example with 4 pages
    // per sheet: starting at 3, the entry does not start a page and the cell wraps to 0, leaving
    // endsPage as it was; starting at 0, it starts a page and endsPage becomes false.
    std::int32_t cell = visitor.cellIndex;
    for (SheetEntry& entry : plan) {
        if (entry.blank || entry.flush)
            continue;
        entry.duplexOn = visitor.duplexOn;
        if (visitor.pagesPerSheet > 0) {
            entry.startsPage = cell == 0 || entry.posterTile;
            if (++cell >= visitor.pagesPerSheet)
                cell = 0;
            else
                entry.endsPage = false;
        } else {
            // Without pages per sheet only poster tiles start composed pages.
            entry.startsPage = entry.posterTile;
        }
    }
    outputPlan = std::move(plan);
    // Cleared so that the tiles of this new page write their own tile ticket once.
    tileTicket = nullptr;
    sheetAfter = visitor.sheetAfter;
    sheetBefore = visitor.sheetBefore;
    return S_OK;
}

// Composes each content entry's transform from the processors' visit; visitor.Start is called for
// every entry, blanks and flushes included, so the visitor follows the whole plan.
HRESULT LayoutEngine::Transform()
{
    TransformVisitor visitor(sheetAfter, page);
    for (SheetEntry& entry : outputPlan) {
        visitor.Start(entry);
        if (entry.blank || entry.flush)
            continue;
        const HRESULT hr = VisitProcessors(visitor, true);
        if (FAILED(hr))
            return hr;
        // The page is tiled first, then placed in its cell, then shifted for binding.
        entry.transform.Reset();
        for (const Gdiplus::Matrix* step : {&visitor.poster, &visitor.nup, &visitor.binding})
            if (!step->IsIdentity())
                entry.transform.Multiply(step, Gdiplus::MatrixOrderAppend);
        if (entry.startsPage && visitor.border.Drawn())
            entry.border = visitor.border;
        entry.clip = visitor.clip;
    }
    return S_OK;
}
