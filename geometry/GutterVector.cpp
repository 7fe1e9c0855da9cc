#include "geometry/GutterVector.h"

#include "geometry/NUpOrientation.h"

namespace {

// Adding +0 turns a negated zero into a plain one, so that "-0.000" never reaches the markup.
GutterVector Plain(float dx, float dy) { return {dx + 0.0f, dy + 0.0f}; }

}  // namespace

GutterVector TurnGutterVector(GutterVector vector, std::int32_t degrees)
{
    switch (((degrees % 360) + 360) % 360) {
    case 90:
        return Plain(-vector.dy, vector.dx);
    case 180:
        return Plain(-vector.dx, -vector.dy);
    case 270:
        return Plain(vector.dy, -vector.dx);
    default:
        return vector;
    }
}

std::int32_t OrientationAngle(std::uint32_t orientation)
{
    switch (orientation) {
    case 0:
        return 90;
    case 2:
        return 270;
    case 3:
        return 180;
    default:
        return 0;
    }
}

GutterVector BindingGutterVector(std::int32_t bindingKind, float gutter, std::int32_t duplexKind, bool backSide,
                                 std::uint32_t documentOrientation, std::uint32_t currentOrientation)
{
    GutterVector vector;
    switch (bindingKind) {
    case 0:
        vector = {0, -gutter};
        break;
    case 1:
        vector = {gutter, 0};
        break;
    case 2:
        vector = {-gutter, 0};
        break;
    case 3:
        vector = {0, gutter};
        break;
    default:
        return {};
    }
    if (duplexKind != 0 && backSide) {
        const bool shortEdge = duplexKind == 1 || duplexKind == 2;
        // A portrait sheet turned over its short edge (or a landscape one over its long edge)
        // turns top to bottom; the other two turn left to right.
        if (shortEdge == PortraitClass(documentOrientation))
            vector = Plain(vector.dx, -vector.dy);
        else
            vector = Plain(-vector.dx, vector.dy);
    }
    return TurnGutterVector(vector, OrientationAngle(currentOrientation) - OrientationAngle(documentOrientation));
}

GutterVector BookletGutterVector(float gutter, bool oddParity, std::uint32_t documentOrientation)
{
    const float shift = oddParity ? gutter : -gutter;
    if (PortraitClass(documentOrientation))
        return {0, shift};
    return {shift, 0};
}
