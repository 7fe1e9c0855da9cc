/*
 * Reads and writes option values that are not choices. Lengths are matched against a suffix table
 * and converted to whole microns. Integers and hex colours go through std::from_chars, which must
 * consume the whole text. SameWord's ASCII case-insensitive comparison is used for units and
 * colour names as well.
 */
#include "host/options/OptionValues.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

namespace joboptions {

namespace {

struct Unit {
    std::string_view suffix;
    double microns;
};
// Microns per unit; a suffix counts only at the end of the text, in any case.
constexpr std::array<Unit, 4> kUnits = {{{"mm", 1000.0}, {"cm", 10000.0}, {"in", 25400.0}, {"pt", 25400.0 / 72.0}}};

struct NamedColour {
    std::string_view name;
    std::uint32_t rgb;
};
constexpr std::array<NamedColour, 11> kColours = {{
    {"black", 0x000000}, {"white", 0xFFFFFF}, {"grey", 0x808080}, {"gray", 0x808080}, {"silver", 0xC0C0C0},
    {"red", 0xFF0000}, {"green", 0x008000}, {"blue", 0x0000FF}, {"yellow", 0xFFFF00}, {"orange", 0xFFA500},
    {"lightgrey", 0xC0C0C0},
}};

// ASCII only: bytes outside A–Z pass unchanged, so non-ASCII letters must match exactly.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

bool SameWord(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

std::optional<std::int64_t> ParseLength(std::string_view text)
{
    for (const Unit& unit : kUnits) {
        // Skips units whose suffix does not end the text, and a bare suffix with no number before
        // it; "0.5IN" matches in and leaves "0.5".
        if (text.size() <= unit.suffix.size() || !SameWord(text.substr(text.size() - unit.suffix.size()), unit.suffix))
            continue;
        const std::string_view number = text.substr(0, text.size() - unit.suffix.size());
        double value = 0;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
        // A million millimetres is past any paper: what is longer is no length of a sheet.
        if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value) || value < 0 ||
            value * unit.microns > 1e9)
            return std::nullopt;
        // Rounded to the nearest micron: 0.5in is 0.5 × 25400 = 12700, and 1pt, about 352.78,
        // becomes 353.
        return static_cast<std::int64_t>(std::llround(value * unit.microns));
    }
    return std::nullopt;
}

std::string FormatMillimetres(std::int64_t microns)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(microns) / 1000.0);
    std::string result = text;
    // %.3f always writes a point, so trailing zeros and then the point can be stripped: 500 gives
    // "0.500", then "0.5mm".
    while (result.back() == '0')
        result.pop_back();
    if (result.back() == '.')
        result.pop_back();
    return result + "mm";
}

std::optional<std::int64_t> ParseInteger(std::string_view text)
{
    // from_chars takes no leading plus, so it is dropped first; a lone "+" then fails as empty.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<std::uint32_t> ParseColour(std::string_view text)
{
    for (const NamedColour& colour : kColours)
        if (SameWord(text, colour.name))
            return colour.rgb;
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // Exactly six hex digits after an optional #: "#FFF" and "1234567" both fail.
    if (text.size() != 6 || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string FormatColour(std::uint32_t rgb)
{
    char text[8];
    // Only the low 24 bits are printed, as # and six uppercase digits, which with the terminator
    // fill the eight-byte buffer.
    std::snprintf(text, sizeof text, "#%06X", rgb & 0xFFFFFFu);
    return text;
}

} // namespace joboptions
