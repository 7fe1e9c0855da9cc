#pragma once
// The layout engine's passes over its processors: each processor's Accept calls the visit of its
// own kind (double dispatch), so that a pass holds the logic and the processors the state.
#include "platform/com/Hresult.h"

class PosterProcessor;
class NUpProcessor;
class BindingProcessor;

class LayoutVisitor {
public:
    virtual HRESULT VisitPoster(PosterProcessor& processor) = 0;
    virtual HRESULT VisitNUp(NUpProcessor& processor) = 0;
    virtual HRESULT VisitBinding(BindingProcessor& processor) = 0;
    virtual ~LayoutVisitor() = default;
};

class LayoutProcessor {
public:
    virtual HRESULT Accept(LayoutVisitor& visitor) = 0;
    virtual bool IsActive() const = 0;
    virtual ~LayoutProcessor() = default;
};
