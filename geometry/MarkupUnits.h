#pragma once
// Tickets measure in microns, page markup in 1/96 inch; the conversion the filters share, in
// single precision as the markup's numbers are.
#include <cstdint>

inline constexpr float kMicronsPerMarkupUnit = 264.58f;

inline float MicronsToMarkupUnits(std::int32_t microns) { return static_cast<float>(microns) / kMicronsPerMarkupUnit; }
