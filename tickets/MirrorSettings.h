#pragma once
// Mirrored and reversed page images: keyword feature PageMirrorImage, private PageReverseImage.
#include <cstdint>

#include "framework/TicketDocument.h"
#include "tickets/OffOn.h"

// The options of PageMirrorImage by index.
enum class MirrorImage : std::int32_t { MirrorImageWidth = 0, MirrorImageHeight, None };

struct MirrorSettings {
    MirrorImage mirror = MirrorImage::None;
    OffOn reverse = OffOn::Off;

    friend bool operator==(const MirrorSettings&, const MirrorSettings&) = default;
};

// A PageReverseImage option without the private prefix is ignored.
HRESULT ReadMirrorSettings(const CTicketDocument& document, MirrorSettings* settings);
// Replaces both features.
HRESULT WriteMirrorSettings(CTicketDocument& document, const MirrorSettings& settings);
