#pragma once
// The emission visit of one planned entry: the binding processor counts the printed sides,
// decides whether a blank side is printed and gives the sheet its shift.
#include "layout/BindingProcessor.h"

class EmitVisitor final : public LayoutVisitor {
public:
    HRESULT VisitPoster(PosterProcessor&) override { return S_OK; }
    HRESULT VisitNUp(NUpProcessor&) override { return S_OK; }
    HRESULT VisitBinding(BindingProcessor& processor) override;

    // Set by the engine before the visit.
    bool pendingSeparation = false;
    bool blank = false;
    bool flush = false;
    bool posterTile = false;
    bool closeAfter = false;
    // Results.
    Gdiplus::Matrix sheet;
    bool emitBlank = false;
    bool bindingActive = false;
};
