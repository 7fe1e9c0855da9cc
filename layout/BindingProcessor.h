#pragma once
// Binding and two-sided printing: the settings, the count of printed sides that decides where
// blank back sides go, and the gutter that moves the content away from the binding edge (turned
// over on back sides and with the sheet's orientation), or for a booklet towards and away from
// the spine by turns.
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

    // The gutter matrix for the side about to be printed (sideCount, bookletParity and the
    // sheets known now); a translation, the identity unless both gutter controls are On.
    void RebuildGutter();

    BindingSettings binding;
    DuplexSettings duplex;
    Gdiplus::Matrix gutter;
    bool recomputeGutter = true;
    bool refreshDocumentSheet = true;
    std::int32_t sideCount = 0;      // sides printed so far in the job
    std::int32_t bookletParity = 0;  // toggles with every booklet page
    std::uint32_t currentOrientation = 1;
    // The orientation of the job's first output sheet, against which the gutter edge is read.
    std::uint32_t documentOrientation = 1;
};
