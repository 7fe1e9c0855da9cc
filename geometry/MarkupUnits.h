#pragma once
// Tickets measure in microns, page markup in 1/96 inch. Two conversions, each kept where it
// applies, in single precision as the markup's numbers are: they round differently, and each
// filter's output depends on its own.
#include <cstdint>

// The layout, the scaling and the finisher: microns divided by 264.58 (25400 / 96, rounded).
inline constexpr float kLayoutMicronsPerUnit = 264.58f;

inline float MicronsToMarkupUnits(std::int32_t microns) { return static_cast<float>(microns) / kLayoutMicronsPerUnit; }

// The overlay area of the preparation filter: microns × 96 / 25.4 / 1000, step by step.
inline constexpr float kOverlayUnitsPerInch = 96.0f;
inline constexpr float kOverlayMillimetresPerInch = 25.4f;
inline constexpr float kOverlayMicronsPerMillimetre = 1000.0f;

inline float MicronsToOverlayUnits(std::int32_t microns)
{
    return static_cast<float>(microns) * kOverlayUnitsPerInch / kOverlayMillimetresPerInch / kOverlayMicronsPerMillimetre;
}
