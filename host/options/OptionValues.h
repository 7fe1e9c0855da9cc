#pragma once
// The values of job options that are no choice from a list: lengths with units, whole numbers,
// colours and yes/no, read the way the CUPS options of the same kind are written.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace joboptions {

// A length with its unit (mm, cm, in, pt; "10mm", "0.5in") in microns, rounded; nullopt for a
// number without unit, a negative length or anything else.
std::optional<std::int64_t> ParseLength(std::string_view text);

// Microns as millimetres, shortest form: 10000 -> "10mm", 203200 -> "203.2mm".
std::string FormatMillimetres(std::int64_t microns);

// A whole number, optionally signed; nullopt for anything else or a number past 32 bits.
std::optional<std::int64_t> ParseInteger(std::string_view text);

// A colour as 0xRRGGBB: "#RRGGBB", "RRGGBB" or one of a few names (black, white, grey/gray,
// silver, red, green, blue, yellow, orange); nullopt otherwise.
std::optional<std::uint32_t> ParseColour(std::string_view text);
std::string FormatColour(std::uint32_t rgb);

// Text compared without regard to ASCII case.
bool SameWord(std::string_view a, std::string_view b);

} // namespace joboptions
