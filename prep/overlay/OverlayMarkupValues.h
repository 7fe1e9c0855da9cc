#pragma once
// The attribute values the drawings of the overlays write alike (opacity, colour, style simulation,
// em size, a watermark's centre), from the overlay's context.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "prep/overlay/OverlayContext.h"

// "1.00" when the overlay is opaque, or for outlined text (the outline is drawn at full strength);
// "0.50" for transparent plain text and transparent bitmaps.
std::string OpacityText(const OverlayContext& context);
// "#RRGGBB" in upper case, at least six digits.
std::string ColorText(std::uint32_t color);
// "None", "ItalicSimulation", "BoldSimulation" or "BoldItalicSimulation".
std::string StyleSimulationsText(bool italic, bool bold);
// Points as 1/96 inch, rounded half away from zero (the FontRenderingEmSize).
std::int32_t EmSizeOf(std::int32_t points);
// The centre of a watermark on a page of width × height: position -100 … 100 across, 100 … -100 down.
void WatermarkCentre(const WatermarkSettingsRecord& settings, float width, float height, float* x, float* y);
// Whether every number is finite: an overlay writes no number that is not, it is left out instead.
bool AllFinite(std::initializer_list<double> numbers);
// Why an overlay whose numbers are not all finite is left out of a page of that size.
std::string OffThePageReason(float pageWidth, float pageHeight);
