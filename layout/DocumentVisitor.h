#pragma once
// The visit at each document: with a job-level N-up feature only the job's first document goes
// on, and the pages of the later ones continue it.
#include "layout/NUpProcessor.h"

class DocumentVisitor final : public LayoutVisitor {
public:
    HRESULT VisitPoster(PosterProcessor&) override { return S_OK; }
    HRESULT VisitNUp(NUpProcessor& processor) override
    {
        alreadyForwarded = processor.NoteDocument();
        return S_OK;
    }
    HRESULT VisitBinding(BindingProcessor&) override { return S_OK; }

    // The flag before the visit: set means the document is not sent.
    bool alreadyForwarded = false;
};
