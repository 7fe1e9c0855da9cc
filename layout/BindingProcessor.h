#pragma once
// Binding and two-sided printing: the settings, the count of printed sides that decides where
// blank back sides go, and the gutter that moves the content away from the binding edge (turned
// over on back sides and with the sheet's orientation), or for a booklet towards and away from
// the spine by turns.
#include <cstdint>

#include "layout/LayoutVisitor.h"
#include "platform/gdiplus/Matrix.h"
#include "tickets/BindingSettings.h"
#include "tickets/DuplexSettings.h"

class BindingProcessor final : public LayoutProcessor {
public:
    HRESULT Accept(LayoutVisitor& visitor) override { return visitor.VisitBinding(*this); }
    bool IsActive() const override
    {
        return binding.featureState != FeatureState::Absent || duplex.featureState != FeatureState::Absent;
    }
    // Back to the state of a new job.
    void Reset() { *this = BindingProcessor(); }

    // The settings pass: binding and duplex.
    const BindingSettings& Binding() const { return binding; }
    const DuplexSettings& Duplex() const { return duplex; }
    void TakeSettings(const BindingSettings& bindingSettings, const DuplexSettings& duplexSettings);

    // Whether the side about to be printed is a front side.
    bool OnFrontSide() const { return sideCount % 2 == 0; }
    // A side was printed (content or blank): the next one gets its own gutter.
    void CountSide();
    // A new section of the job (its DivideCondition changed): a booklet starts again.
    void StartSection();
    // The orientation of the output sheet of the entry being placed; the first one after the
    // start of the job is the document's, against which the gutter edge is read.
    void TakeSheetOrientation(std::uint32_t orientation);
    // The gutter of a booklet page within its side, then the next booklet page's.
    Gdiplus::Matrix NextBookletPageGutter();
    // The gutter for the side about to be printed, rebuilt when something it depends on changed:
    // it moves the whole sheet.
    const Gdiplus::Matrix& SideGutter();

private:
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
