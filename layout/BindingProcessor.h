#pragma once
// Binding and two-sided printing: the settings, and the count of printed sides that decides
// where blank back sides go. Its gutter and booklet shifts are identity matrices for now.
#include <cstdint>

#include "layout/LayoutVisitor.h"
#include "layout/settings/BindingSettings.h"
#include "layout/settings/DuplexSettings.h"
#include "platform/gdiplus/Matrix.h"

class BindingProcessor final : public LayoutProcessor {
public:
    HRESULT Accept(LayoutVisitor& visitor) override { return visitor.VisitBinding(*this); }
    bool IsActive() const override { return binding.featureState != -1 || duplex.featureState != -1; }
    // Back to the state of a new job.
    void Reset() { *this = BindingProcessor(); }

    BindingSettings binding;
    DuplexSettings duplex;
    Gdiplus::Matrix gutter;
    std::int32_t sideCount = 0;      // sides printed so far in the job
    std::int32_t bookletParity = 0;
};
