#pragma once
// Reading the numbers of page markup: a length ("816", " 1056.5 ") and a box ("x,y,w,h") as
// single-precision values, the precision the markup is written in.
#include <optional>
#include <string_view>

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
