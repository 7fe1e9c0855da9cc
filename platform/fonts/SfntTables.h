#pragma once
// Reading the tables of an OpenType (sfnt) font file held in memory: the table directory, one font
// cut out of a collection, the underline and strike-out geometry, and the format 12 character map.
// Every read is bounds-checked: a damaged file gives "not found", never a read past its end.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/com/Hresult.h"

// One table of a font: its bytes inside the font data; empty when absent or out of bounds.
std::string_view FindSfntTable(std::string_view font, std::string_view tag);

// Whether data is a font collection ("ttcf").
bool IsFontCollection(std::string_view data);

// Cuts font index out of a collection into a font of its own: the offset table, the table records
// with their offsets rewritten, then each table's bytes in directory order (lengths and checksums
// kept), each starting on a four-byte boundary as the format asks. E_INVALIDARG for an index the
// collection does not have, E_FAIL for a damaged collection.
HRESULT CutCollectionFont(std::string_view collection, std::uint32_t index, std::string* font);

// Underline and strike-out geometry as fractions of the em.
struct FontLineMetrics {
    float strikeoutPosition = 0.052083336f;
    float strikeoutThickness = 0.0625f;
    float underlinePosition = -0.28125f;
    float underlineThickness = 0.0625f;
    friend bool operator==(const FontLineMetrics&, const FontLineMetrics&) = default;
};

// From head, OS/2 and post; a font missing any of the three keeps the defaults.
FontLineMetrics ReadSfntLineMetrics(std::string_view font);

// The glyph of codePoint in the font's format 12 character map; false when the font has no cmap,
// no format 12 subtable or no group holding the code point.
bool LookupFormat12Glyph(std::string_view font, char32_t codePoint, std::uint32_t* glyph);
