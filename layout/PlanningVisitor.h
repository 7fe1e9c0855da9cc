#pragma once
// The planning visit of a logical page: what the processors know about the sheet it goes on,
// from which the engine builds the page's output plan.
#include <cstdint>

#include "layout/BindingProcessor.h"
#include "layout/NUpProcessor.h"
#include "layout/PosterProcessor.h"

class PlanningVisitor final : public LayoutVisitor {
public:
    // query gives the printer's imageable areas for the sheet geometry; it must outlive the visitor.
    PlanningVisitor(const SheetRecord& pageRecord, bool divide, const ImageableAreaQuery& areaQuery)
        : page(pageRecord), sheetAfter(pageRecord), sheetBefore(pageRecord), divideChanged(divide), query(areaQuery) {}

    HRESULT VisitPoster(PosterProcessor& processor) override;
    HRESULT VisitNUp(NUpProcessor& processor) override;
    HRESULT VisitBinding(BindingProcessor& processor) override;

    SheetRecord page;
    SheetRecord sheetAfter;
    SheetRecord sheetBefore;
    bool divideChanged;
    const ImageableAreaQuery& query;
    std::int32_t pagesPerSheet = 0;
    std::int32_t cellIndex = 0;
    bool duplexOn = false;
    bool evenSides = true;
    bool sheetIncomplete = false;
    std::int32_t tileCount = 0;
};
