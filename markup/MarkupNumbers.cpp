/*
 * Parses lengths and boxes from page markup into floats, and gathers a FixedPage start tag's
 * Width, Height, BleedBox and ContentBox.
 */
#include "markup/MarkupNumbers.h"

#include <charconv>
#include <cmath>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

} // namespace

std::optional<float> ParseMarkupNumber(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    // std::from_chars rejects a leading "+", so one is removed here; "++1" still fails.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number, so "12px" fails, and empty text fails in from_chars.
    // from_chars also reads "inf" and "nan", which the finiteness test rejects.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

MarkupBox ParseMarkupBox(std::string_view text)
{
    float values[4] = {};
    for (float& value : values) {
        // Example: "1,2,3" gives {1, 2, 3, 0}, since the loop stops at the last field. "1,,3,4"
        // gives y = 0. In "1,2,3,4,5" the fourth field reads only "4" and the rest is ignored.
        const std::size_t comma = text.find(',');
        value = ParseMarkupNumber(text.substr(0, comma)).value_or(0.0f);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return {values[0], values[1], values[2], values[3]};
}

bool IsFixedPageGeometry(const SaxAttribute& attribute)
{
    return attribute.qName == "Width" || attribute.qName == "Height" || attribute.qName == "BleedBox" ||
           attribute.qName == "ContentBox";
}

FixedPageGeometry ReadFixedPageGeometry(SaxAttributes attributes)
{
    FixedPageGeometry page;
    // An attribute that appears again later overrides the earlier value.
    for (const SaxAttribute& attribute : attributes) {
        if (attribute.qName == "Width")
            page.width = ParseMarkupNumber(attribute.value);
        else if (attribute.qName == "Height")
            page.height = ParseMarkupNumber(attribute.value);
        else if (attribute.qName == "BleedBox")
            page.bleedBox = ParseMarkupBox(attribute.value);
        else if (attribute.qName == "ContentBox")
            page.contentBox = ParseMarkupBox(attribute.value);
    }
    return page;
}
