#pragma once
// Two-sided printing: the job feature JobDuplexAllDocumentsContiguously and the driver's
// JobDuplexData (tray separation mode, duplex sub-mode).
#include <cstdint>

#include "framework/TicketDocument.h"

struct DuplexSettings {
    std::int32_t featureState = -1;  // -1 absent, 0 the job feature, 1 the document feature (writing only)
    std::int32_t kind = 0;           // row of the duplex option table: 0 OneSided, 1-2 short edge, 3-4 long edge
    std::int32_t mode = 0;           // 0 none, 1 Automatic, 2 Manual
    std::int32_t firstPaper = 0;     // TraySeparationMode is DuplexPrintFirstPaper
    std::int32_t subMode = 0;        // DuplexModeSubData: 0 none, 1 Automatic, 2 Manual

    bool On() const { return featureState != -1 && kind != 0; }
    bool Manual() const { return mode == 2; }
    friend bool operator==(const DuplexSettings&, const DuplexSettings&) = default;
};

HRESULT ReadDuplexSettings(const CTicketDocument& document, DuplexSettings* settings);
// E_INVALIDARG for a state, kind or mode out of range, before the ticket is touched; removes the
// duplex features, writes the feature unless featureState is -1, and JobDuplexData always.
HRESULT WriteDuplexSettings(CTicketDocument& document, const DuplexSettings& settings);
// Removes JobDuplexAllDocumentsContiguously, DocumentDuplex and JobDuplexData.
HRESULT RemoveDuplexSettings(CTicketDocument& document);
