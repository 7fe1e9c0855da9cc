#pragma once
// Binding gutters and booklets: the job feature JobBindAllDocuments. The gutter is in microns,
// whatever BindingUnit says.
#include <cstdint>

#include "framework/TicketDocument.h"

struct BindingSettings {
    std::int32_t featureState = -1;  // -1 absent, 0 the job feature, 1 the document feature (writing only)
    std::int32_t kind = 1;           // 0 BindBottom, 1 BindLeft, 2 BindRight, 3 BindTop, 4 Booklet, 5 BookletReverseFlip
    std::int32_t gutter = 0;         // microns
    std::int32_t gutterControl = 0;  // 0 Off, 1 On
    std::int32_t unit = 0;           // 0 microns, 1 inches
    std::int32_t reserved = 0;
    std::int32_t dependOnDuplex = 1;
    std::int32_t optionControl = 1;  // 0 Off, 1 On
    std::int32_t bookletMethod = 0;  // 0 AllPagesAtOnce, 1 DivideIntoSets
    std::int32_t sheetsPerSet = 10;

    // Booklet binding found in the ticket (kind 4 or 5).
    bool Booklet() const { return featureState == 0 && (kind == 4 || kind == 5); }
    friend bool operator==(const BindingSettings&, const BindingSettings&) = default;
};

HRESULT ReadBindingSettings(const CTicketDocument& document, BindingSettings* settings);
// E_INVALIDARG for a state, kind or unit out of range, before the ticket is touched; removes the
// binding features, then writes them unless featureState is -1.
HRESULT WriteBindingSettings(CTicketDocument& document, const BindingSettings& settings);
// Removes JobBindAllDocuments, DocumentBinding and their parameters.
HRESULT RemoveBindingSettings(CTicketDocument& document);
