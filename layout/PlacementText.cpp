/*
 * Formats a GDI+ matrix, or a clip rectangle, as the markup text of a transform or a path.
 */
#include "layout/PlacementText.h"

#include "markup/MarkupText.h"

namespace {

struct Elements {
    // Identity defaults; GetElements overwrites them in the order m11, m12, m21, m22, dx, dy.
    float m[6] = {1, 0, 0, 1, 0, 0};
};

Elements ElementsOf(const Gdiplus::Matrix& matrix)
{
    Elements elements;
    matrix.GetElements(elements.m);
    return elements;
}

}  // namespace

std::string TransformText(const Gdiplus::Matrix& matrix)
{
    const Elements e = ElementsOf(matrix);
    return FormatMarkup("%.6f,%.6f,%.6f,%.6f,%.3f,%.3f", e.m[0], e.m[1], e.m[2], e.m[3], e.m[4], e.m[5]);
}

std::string SheetTransformText(const Gdiplus::Matrix& matrix)
{
    const Elements e = ElementsOf(matrix);
    return FormatMarkup("%.2f,%.2f,%.2f,%.2f,%.2f,%.2f", e.m[0], e.m[1], e.m[2], e.m[3], e.m[4], e.m[5]);
}

std::string ClipText(const ClipRect& c)
{
    // Corners go clockwise from the top left: a rect from 10,20 to 30,40 gives "M 10.00,20.00 L
    // 30.00,20.00 L 30.00,40.00 L 10.00,40.00 Z".
    return FormatMarkup("M %.2f,%.2f L %.2f,%.2f L %.2f,%.2f L %.2f,%.2f Z", c.x1, c.y1, c.x2, c.y1, c.x2, c.y2, c.x1, c.y2);
}
