#pragma once
// The binding gutter: how far, and which way, the content of a sheet side moves away from the
// binding edge. Orientation codes as on the paper: 0 Landscape, 1 Portrait, 2 ReverseLandscape,
// 3 ReversePortrait. Lengths in 1/96 inch; x to the right, y downwards.
#include <cstdint>

struct GutterVector {
    float dx = 0;
    float dy = 0;
    friend bool operator==(const GutterVector&, const GutterVector&) = default;
};

// The vector turned by degrees, a multiple of 90; a turn by +90° takes (x, y) to (−y, x).
GutterVector TurnGutterVector(GutterVector vector, std::int32_t degrees);

// The angle of an orientation: Portrait 0°, Landscape 90°, ReversePortrait 180°, ReverseLandscape 270°.
std::int32_t OrientationAngle(std::uint32_t orientation);

// The side of a bound, non-booklet job: bindingKind 0 BindBottom, 1 BindLeft, 2 BindRight,
// 3 BindTop. The gutter points away from the binding edge of the document's sheet; on the back
// of a two-sided sheet (duplexKind 1–2 short edge, 3–4 long edge) the edge is mirrored across the
// axis the sheet turns over; then the vector is turned from the document's sheet to the current
// sheet.
GutterVector BindingGutterVector(std::int32_t bindingKind, float gutter, std::int32_t duplexKind, bool backSide,
                                 std::uint32_t documentOrientation, std::uint32_t currentOrientation);

// A booklet page: towards the spine and away from it by turns, across a landscape document sheet
// and down a portrait one; an odd parity moves forward (+gutter).
GutterVector BookletGutterVector(float gutter, bool oddParity, std::uint32_t documentOrientation);
