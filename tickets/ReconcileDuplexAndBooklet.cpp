/*
 * Adjusts the duplex and binding settings in place so that a booklet is printed only two-sided
 * along the short edge. ReconcileResult reports which of the two settings was changed. The two
 * cases exclude each other, so at most one changes per call.
 */
#include "tickets/ReconcileDuplexAndBooklet.h"

ReconcileResult ReconcileDuplexAndBooklet(DuplexSettings* duplex, BindingSettings* binding)
{
    ReconcileResult result;
    const bool booklet = IsBooklet(binding->kind);
    // A booklet folds along the short edge.
    const bool otherThanShortEdge = duplex->kind == DuplexKind::OneSided || duplex->kind == DuplexKind::TwoSidedLongEdge ||
                                    duplex->kind == DuplexKind::TwoSidedLongEdgeManual;
    if (duplex->featureState == FeatureState::Job && otherThanShortEdge && booklet) {
        binding->kind = BindingKind::BindLeft;
        binding->gutterControl = OffOn::Off;
        result.bindingChanged = true;
    } else if (duplex->featureState == FeatureState::Absent && binding->featureState != FeatureState::Absent && booklet) {
        duplex->featureState = binding->featureState;
        duplex->kind = DuplexKind::TwoSidedShortEdge;
        duplex->mode = DuplexMode::None;
        result.duplexChanged = true;
    }
    return result;
}
