#pragma once
// A booklet is printed on both sides along the short edge: a booklet asked for with one-sided or
// long-edge printing becomes left binding; a booklet without any duplex feature brings
// short-edge duplex with it.
#include "tickets/BindingSettings.h"
#include "tickets/DuplexSettings.h"

struct ReconcileResult {
    bool duplexChanged = false;
    bool bindingChanged = false;
};

ReconcileResult ReconcileDuplexAndBooklet(DuplexSettings* duplex, BindingSettings* binding);
