#pragma once
// The settings one overlay draws with, copied into it: which kind of overlay, the watermark and
// its settings chosen for the page, the page's scaling and the job's information.
#include <atomic>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "platform/com/ComPtr.h"
#include "platform/pipeline/PipelineFilter.h"
#include "platform/spooler/Spooler.h"
#include "prep/resources/LanguageResource.h"
#include "tickets/HeaderFooterRecord.h"
#include "tickets/JobInfoRecord.h"
#include "tickets/PageScalingRecord.h"
#include "tickets/WatermarkRecord.h"

// OverlayContext::kind.
inline constexpr std::int32_t kHeaderFooterOverlay = 0;
inline constexpr std::int32_t kWatermarkOverlay = 1;

// What GetOverlayKind finds to draw.
inline constexpr int kOverlayNothing = 0;
inline constexpr int kOverlayText = 1;
inline constexpr int kOverlayBitmap = 2;

struct OverlayContext {
    std::int32_t kind = kHeaderFooterOverlay;
    WatermarkRecord watermark;
    WatermarkSettingsRecord chosenSettings;
    PageScalingRecord scaling;
    JobInfoRecord jobInfo;
    ComPtr<IPrintPipelinePropertyBag> propertyBag;
    // The header/footer's: its record, the job's printer ("PrinterHandle", borrowed from the
    // property bag; null when absent), the job's user as the spooler knows it, and the job's
    // submission time in local time (the current time when the spooler has no such job).
    HeaderFooterRecord headerFooter;
    HPRINTER printer = nullptr;
    std::string jobUserName;
    std::tm time{};
    // The driver's language module for dates and times, loaded once with the context since the
    // text is built for every page; null: loaded each time the text is built.
    std::shared_ptr<const CLanguageResource> language;
    // The filter's flag that the job is being stopped (borrowed, may be null): a long image
    // conversion ends when it is set.
    const std::atomic<std::int32_t>* stopped = nullptr;
};

// The watermark's context for page pageNumber of the job: the record as read and the settings it
// chooses for that page; the other records keep their defaults.
OverlayContext MakeWatermarkContext(const WatermarkRecord& watermark, std::uint32_t pageNumber,
                                    IPrintPipelinePropertyBag* propertyBag);

// kOverlayNothing, kOverlayText or kOverlayBitmap. A watermark draws when it is on, by the chosen
// settings' type (None draws nothing). A header/footer draws text when it is on and has something
// to print: a date or time (only with a printer), the user's name, or a custom text that is not
// empty.
int GetOverlayKind(const OverlayContext& context);

// The font a text overlay asks for.
struct OverlayFontSettings {
    std::string faceName;
    std::int32_t size = 0;  // points
    bool italic = false;
    bool bold = false;
    std::uint8_t charSet = 1;
};
OverlayFontSettings GetOverlayFontSettings(const OverlayContext& context);

// The text an overlay draws: BuildOverlayText (prep/OverlayText.h) without the format's fault.
HRESULT GetOverlayText(const OverlayContext& context, std::string* text);
