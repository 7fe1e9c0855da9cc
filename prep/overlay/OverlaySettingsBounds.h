#pragma once
// The bounds the overlay settings of a ticket are held to. The ticket comes with the job, so any
// value may stand in it: a value out of bounds is brought into them, or the overlay is left out,
// with a warning that names the setting (told once).
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/com/Hresult.h"

#include "tickets/HeaderFooterRecord.h"
#include "tickets/WatermarkRecord.h"

// Font sizes in points, as -O watermark-size takes them.
inline constexpr std::int32_t kMinOverlayFontSize = 1;
inline constexpr std::int32_t kMaxOverlayFontSize = 1000;
// A watermark's Text and a header's or footer's IDPrintCustomName, in characters: longer texts
// are cut (a line of 255 characters already runs off any paper at a readable size).
inline constexpr std::size_t kMaxOverlayTextCharacters = 255;

// Brings FontSize and Text of a watermark's settings into bounds. False when the watermark cannot
// be drawn as asked (a text watermark whose FontName no font can have).
bool BoundWatermarkSettings(WatermarkSettingsRecord* settings);
// The same for a header or footer: FontSize, IDPrintCustomName and FontName.
bool BoundHeaderFooter(HeaderFooterRecord* record);

// Tells text as a warning of the preparation filter the first time it is told in the process: a
// fault of a ticket or a watermark file is told once, not for every page it spoils.
void TellOverlayWarningOnce(const std::string& text);

class CPageOverlay;
// Tells that overlay is left out after a step failed with failure, by its reason when it has one;
// nothing for a job being stopped (HRESULT_FROM_WIN32(ERROR_PRINT_CANCELLED)).
void TellOverlayLeftOut(const CPageOverlay& overlay, HRESULT failure);
