#pragma once
// The user's watermark: the PageWatermark feature of a page ticket, its private sub-features and
// the private PageWatermarkData with up to three sets of drawing settings (all pages, or, with
// custom settings, the job's first page and the other pages).
#include <cstdint>
#include <string>

#include "framework/TicketDocument.h"

// What a watermark draws; a Type the ticket names otherwise keeps the record's value.
enum class WatermarkType : std::uint32_t { Text = 0, Bitmap = 1, None = 2 };

struct WatermarkSettingsRecord {
    std::int32_t id = 0;
    WatermarkType type = WatermarkType::Text;
    std::int32_t positionX = 0;  // -100 left edge, 0 middle, 100 right edge
    std::int32_t positionY = 0;  // 100 top edge, 0 middle, -100 bottom edge
    std::uint32_t fontColor = 0xC0C0C0;  // 0xRRGGBB
    std::int32_t fontSize = 72;          // points
    std::string text;
    // Degrees counter-clockwise. A negative angle of the ticket is taken modulo 360 when read.
    std::uint16_t angle = 45;
    std::string fontName = "Arial";
    bool italic = false;
    bool bold = false;
    std::string fileName;          // the bitmap, a name inside the printer's watermark folder
    std::uint16_t scaling = 100;   // bitmap size in percent
    std::int32_t subData = 0;      // its low byte is the text font's character set
    std::uint8_t bmpLightness = 0;

    friend bool operator==(const WatermarkSettingsRecord&, const WatermarkSettingsRecord&) = default;
};

enum class WatermarkLayoutOrder : std::uint32_t { Background = 0, Foreground = 1 };
enum class WatermarkOverlayMethod : std::uint32_t { Transparent = 0, Opaque = 1 };

struct WatermarkRecord {
    bool on = false;                                               // PageWatermark
    WatermarkLayoutOrder layoutOrder = WatermarkLayoutOrder::Foreground;  // carried, draws nothing
    WatermarkOverlayMethod overlayMethod = WatermarkOverlayMethod::Opaque;
    bool outline = false;         // OutlineTxt
    bool customSettings = false;  // CustomSettings: first page and other pages apart
    std::string title;            // carried, draws nothing
    WatermarkSettingsRecord settings;
    WatermarkSettingsRecord firstPageSettings;
    WatermarkSettingsRecord otherPagesSettings;

    friend bool operator==(const WatermarkRecord&, const WatermarkRecord&) = default;
};

// Fills record from a page ticket. Absent features, sub-features and members keep their defaults;
// absence is S_OK.
HRESULT ReadPageWatermark(const CTicketDocument& document, WatermarkRecord* record);
// Whether the ticket's PageWatermark is On: an Off watermark draws nothing, so the filter reads
// its many settings only when this holds.
bool AsksForWatermark(const CTicketDocument& document);
// Reads the members below containerPath (an XPath of a settings container) in their order; the
// first absent or failing member ends the reading, the later ones keep their defaults. Its
// result is that of the last member read.
HRESULT ReadWatermarkSettings(const CTicketDocument& document, const std::string& containerPath,
                              WatermarkSettingsRecord* record);
// The settings for page pageNumber of the job (1 for its first page, counted over all documents).
const WatermarkSettingsRecord& ChooseWatermarkSettings(const WatermarkRecord& record, std::uint32_t pageNumber);
