#pragma once
// Small OpenType files and collections made in memory, table by table, for the font table tests.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Big-endian pieces of a table.
std::string Be16(std::uint16_t value);
std::string Be32(std::uint32_t value);

// A font of the given tables (tag -> bytes), laid out in tag order, each on a four-byte boundary.
std::string BuildSfnt(const std::map<std::string, std::string>& tables);
// A collection of the given fonts; the fonts' table offsets are rewritten for their place in it.
std::string BuildCollection(const std::vector<std::string>& fonts);

// A head table of unitsPerEm, an OS/2 with the strike-out values, a post with the underline values.
std::string HeadTable(std::uint16_t unitsPerEm);
std::string Os2Table(std::int16_t strikeoutSize, std::int16_t strikeoutPosition);
std::string PostTable(std::int16_t underlinePosition, std::int16_t underlineThickness);
// A cmap whose first subtable is format 4 (empty) and whose second is format 12 with the groups
// {first code, last code, first glyph}.
std::string CmapWithFormat12(const std::vector<std::array<std::uint32_t, 3>>& groups);
