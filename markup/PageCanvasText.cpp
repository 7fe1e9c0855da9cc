/*
 * Builds the Canvas texts: the start tag is joined from its pieces as they stand, and the page
 * clip is a rectangle path with two decimals, formatted in the C locale.
 */
#include "markup/PageCanvasText.h"

#include "markup/MarkupNames.h"
#include "markup/MarkupNumbers.h"
#include "markup/MarkupText.h"

std::string PlacedCanvasStartTag(std::string_view transform, std::string_view clip)
{
    // Neither transform nor clip is escaped, so both must already be valid attribute text.
    std::string tag = "<Canvas RenderTransform=\"";
    tag.append(transform);
    tag += "\" Clip=\"";
    tag.append(clip);
    tag += "\">";
    return tag;
}

std::string PageClipText(float width, float height)
{
    // A page 816 by 1056 gives "M 0,0 L 816.00,0 L 816.00,1056.00 L 0, 1056.00 Z".
    return FormatMarkup("M 0,0 L %.2f,0 L %.2f,%.2f L 0, %.2f Z", width, width, height, height);
}

std::optional<std::string> FixedPageClipText(SaxAttributes attributes)
{
    const SaxAttribute* width = FindAttribute(attributes, "Width");
    const SaxAttribute* height = FindAttribute(attributes, "Height");
    // 0 stands for a missing or unreadable size, which is refused as a size of no area is.
    const float w = width ? ParseMarkupNumber(width->value).value_or(0.0f) : 0.0f;
    const float h = height ? ParseMarkupNumber(height->value).value_or(0.0f) : 0.0f;
    // The negated tests also refuse NaN, since any comparison with NaN is false.
    if (!(w > 0) || !(h > 0))
        return std::nullopt;
    return PageClipText(w, h);
}
