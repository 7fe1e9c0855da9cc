#pragma once
// Mirrored and reversed page images: keyword feature PageMirrorImage, private PageReverseImage.
#include <cstdint>

#include "framework/TicketDocument.h"

struct MirrorSettings {
    std::int32_t mirror = 2;   // 0 MirrorImageWidth, 1 MirrorImageHeight, 2 None
    std::int32_t reverse = 0;  // 0 Off, 1 On

    friend bool operator==(const MirrorSettings&, const MirrorSettings&) = default;
};

// A PageReverseImage option without the private prefix is ignored.
HRESULT ReadMirrorSettings(const CTicketDocument& document, MirrorSettings* settings);
// Replaces both features.
HRESULT WriteMirrorSettings(CTicketDocument& document, const MirrorSettings& settings);
