#pragma once
// Binding gutters and booklets: the job feature JobBindAllDocuments. The gutter is in microns,
// whatever BindingUnit says.
#include <cstdint>

#include "framework/TicketDocument.h"
#include "tickets/FeatureState.h"
#include "tickets/OffOn.h"

// The binding kinds, the options of JobBindAllDocuments by index.
enum class BindingKind : std::int32_t { BindBottom = 0, BindLeft, BindRight, BindTop, Booklet, BookletReverseFlip };

// The unit BindingUnit names, by index (the gutter is in microns either way).
enum class BindingUnit : std::int32_t { Microns = 0, Inches };

// How a booklet is printed, the options of the private BookletPrintingMethod by index.
enum class BookletMethod : std::int32_t { AllPagesAtOnce = 0, DivideIntoSets };

// Whether kind binds a booklet.
inline bool IsBooklet(BindingKind kind) { return kind == BindingKind::Booklet || kind == BindingKind::BookletReverseFlip; }

struct BindingSettings {
    FeatureState featureState = FeatureState::Absent;
    BindingKind kind = BindingKind::BindLeft;
    std::int32_t gutter = 0;         // microns
    OffOn gutterControl = OffOn::Off;
    BindingUnit unit = BindingUnit::Microns;
    std::int32_t reserved = 0;
    std::int32_t dependOnDuplex = 1;
    OffOn optionControl = OffOn::On;
    BookletMethod bookletMethod = BookletMethod::AllPagesAtOnce;
    std::int32_t sheetsPerSet = 10;

    // Booklet binding found in the job feature.
    bool Booklet() const { return featureState == FeatureState::Job && IsBooklet(kind); }
    friend bool operator==(const BindingSettings&, const BindingSettings&) = default;
};

HRESULT ReadBindingSettings(const CTicketDocument& document, BindingSettings* settings);
// E_INVALIDARG for a state, kind or unit out of range, before the ticket is touched; removes the
// binding features, then writes them unless featureState is Absent.
HRESULT WriteBindingSettings(CTicketDocument& document, const BindingSettings& settings);
// Removes JobBindAllDocuments, DocumentBinding and their parameters.
HRESULT RemoveBindingSettings(CTicketDocument& document);
