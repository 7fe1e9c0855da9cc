/*
 * Settles a booklet binding that clashes with duplex. One-sided or long-edge job duplex turns the
 * binding into BindLeft with no gutter. With no duplex feature, a booklet binding feature turns on
 * short-edge duplex in the same feature state.
 */
#include "layout/settings/ReconcileDuplexAndBooklet.h"

ReconcileResult ReconcileDuplexAndBooklet(DuplexSettings* duplex, BindingSettings* binding)
{
    ReconcileResult result;
    const bool booklet = binding->kind == 4 || binding->kind == 5;
    if (duplex->featureState == 0 && (duplex->kind == 0 || duplex->kind == 3 || duplex->kind == 4) && booklet) {
        binding->kind = 1;
        binding->gutterControl = 0;
        result.bindingChanged = true;
    } else if (duplex->featureState == -1 && binding->featureState != -1 && booklet) {
        duplex->featureState = binding->featureState;
        duplex->kind = 1;
        duplex->mode = 0;
        result.duplexChanged = true;
    }
    return result;
}
