#pragma once
// The visit at the start of a job: no processor has anything to do there yet; the pass keeps the
// protocol of one visitor per part kind.
#include "layout/LayoutVisitor.h"

class SequenceVisitor final : public LayoutVisitor {
public:
    HRESULT VisitPoster(PosterProcessor&) override { return S_OK; }
    HRESULT VisitNUp(NUpProcessor&) override { return S_OK; }
    HRESULT VisitBinding(BindingProcessor&) override { return S_OK; }
};
