#pragma once
// Two-sided printing: the job feature JobDuplexAllDocumentsContiguously and the driver's
// JobDuplexData (tray separation mode, duplex sub-mode).
#include <cstdint>

#include "framework/TicketDocument.h"
#include "tickets/FeatureState.h"

// How two-sided printing is done: the DuplexMode of the option (and the driver's sub-mode).
enum class DuplexMode : std::int32_t { None = 0, Automatic, Manual };

// The rows of the duplex option table by index: the option and its DuplexMode.
enum class DuplexKind : std::int32_t {
    OneSided = 0,
    TwoSidedShortEdge,        // Automatic, or no DuplexMode
    TwoSidedShortEdgeManual,
    TwoSidedLongEdge,         // Automatic, or no DuplexMode
    TwoSidedLongEdgeManual
};

struct DuplexSettings {
    FeatureState featureState = FeatureState::Absent;
    DuplexKind kind = DuplexKind::OneSided;
    DuplexMode mode = DuplexMode::None;     // the DuplexMode of the kind
    std::int32_t firstPaper = 0;            // TraySeparationMode is DuplexPrintFirstPaper
    DuplexMode subMode = DuplexMode::None;  // DuplexModeSubData

    bool On() const { return featureState != FeatureState::Absent && kind != DuplexKind::OneSided; }
    bool Manual() const { return mode == DuplexMode::Manual; }
    friend bool operator==(const DuplexSettings&, const DuplexSettings&) = default;
};

HRESULT ReadDuplexSettings(const CTicketDocument& document, DuplexSettings* settings);
// E_INVALIDARG for a state, kind or mode out of range, before the ticket is touched; removes the
// duplex features, writes the feature unless featureState is Absent, and JobDuplexData always.
HRESULT WriteDuplexSettings(CTicketDocument& document, const DuplexSettings& settings);
// Removes JobDuplexAllDocumentsContiguously, DocumentDuplex and JobDuplexData.
HRESULT RemoveDuplexSettings(CTicketDocument& document);
