#pragma once
// Reading the numbers of page markup: a length ("816", " 1056.5 ") and a box ("x,y,w,h") as
// single-precision values, the precision the markup is written in.
#include <optional>
#include <string_view>

#include "platform/xml/Sax.h"

// The number the text holds (blanks around it and a leading "+" allowed); empty when the text is
// no finite decimal number.
std::optional<float> ParseMarkupNumber(std::string_view text);

struct MarkupBox {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

// "x,y,w,h"; a missing or unreadable number counts as 0.
MarkupBox ParseMarkupBox(std::string_view text);

// What a FixedPage start tag says of the page's geometry; each absent when the tag lacks it (a
// number that does not read is an absent size, a box's unreadable number is 0).
struct FixedPageGeometry {
    std::optional<float> width;
    std::optional<float> height;
    std::optional<MarkupBox> bleedBox;
    std::optional<MarkupBox> contentBox;
};
FixedPageGeometry ReadFixedPageGeometry(SaxAttributes attributes);
// Whether the attribute is one ReadFixedPageGeometry reads.
bool IsFixedPageGeometry(const SaxAttribute& attribute);
