#pragma once
// The settings pass of one scope: gathers the processors' records, and after the ticket was read
// gives them back (binding, duplex and N-up at job and document scope, poster at page scope).
#include "framework/PrintTicketStore.h"
#include "layout/BindingProcessor.h"
#include "layout/NUpProcessor.h"
#include "layout/PosterProcessor.h"

class SettingsVisitor final : public LayoutVisitor {
public:
    explicit SettingsVisitor(TicketScope visitScope) : scope(visitScope) {}

    HRESULT VisitPoster(PosterProcessor& processor) override
    {
        if (scope != TicketScope::Page)
            return S_OK;
        if (pushing)
            processor.TakeSettings(poster);
        else
            poster = processor.Settings();
        return S_OK;
    }
    HRESULT VisitNUp(NUpProcessor& processor) override
    {
        if (scope == TicketScope::Page)
            return S_OK;
        if (pushing)
            processor.TakeSettings(nup, binding.Booklet());
        else
            nup = processor.Settings();
        return S_OK;
    }
    HRESULT VisitBinding(BindingProcessor& processor) override
    {
        if (pushing && scope != TicketScope::Page) {
            processor.TakeSettings(binding, duplex);
        } else if (!pushing) {
            binding = processor.Binding();
            duplex = processor.Duplex();
        }
        return S_OK;
    }

    TicketScope scope;
    // Clear while gathering, set while giving back.
    bool pushing = false;
    BindingSettings binding;
    DuplexSettings duplex;
    NUpSettings nup;
    PosterSettings poster;
};
