/*
 * Reads the big-endian tables of SFNT font data held in memory. Every read is guarded by Fits, and
 * TableCount checks an offset table before any table record is read. FindSfntTable locates tables
 * for ReadSfntLineMetrics and LookupFormat12Glyph. CutCollectionFont turns one font of a "ttcf"
 * collection into a standalone font by copying its directory and tables and rewriting the offsets.
 */
#include "platform/fonts/SfntTables.h"

#include <algorithm>

namespace {

constexpr std::size_t kOffsetTableSize = 12;
constexpr std::size_t kTableRecordSize = 16;

bool Fits(std::string_view data, std::size_t offset, std::size_t length)
{
    // Testing offset first keeps data.size() - offset from wrapping around.
    return offset <= data.size() && length <= data.size() - offset;
}

std::uint16_t U16(std::string_view data, std::size_t offset)
{
    // The casts to unsigned char keep bytes of 0x80 and up from sign-extending.
    return static_cast<std::uint16_t>((static_cast<unsigned char>(data[offset]) << 8) |
                                      static_cast<unsigned char>(data[offset + 1]));
}

std::uint32_t U32(std::string_view data, std::size_t offset)
{
    return (std::uint32_t{U16(data, offset)} << 16) | U16(data, offset + 2);
}

void PutU32(std::string& data, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        data[offset + i] = static_cast<char>(value >> (24 - 8 * i));
}

// The number of tables of the font whose offset table starts at start; 0 when it does not fit.
std::uint16_t TableCount(std::string_view data, std::size_t start)
{
    if (!Fits(data, start, kOffsetTableSize))
        return 0;
    // The table count sits at offset 4 of the offset table.
    const std::uint16_t count = U16(data, start + 4);
    // The count is also 0 when the table records would run past the end, so callers may read every
    // record unchecked.
    return Fits(data, start + kOffsetTableSize, std::size_t{count} * kTableRecordSize) ? count : 0;
}

} // namespace

std::string_view FindSfntTable(std::string_view font, std::string_view tag)
{
    const std::uint16_t count = TableCount(font, 0);
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::size_t record = kOffsetTableSize + std::size_t{i} * kTableRecordSize;
        // Records are in range by TableCount; the four tag bytes must equal tag exactly.
        if (font.substr(record, 4) != tag)
            continue;
        const std::uint32_t offset = U32(font, record + 8), length = U32(font, record + 12);
        // A table whose range runs past the data gives an empty view, the same as a missing table.
        return Fits(font, offset, length) ? font.substr(offset, length) : std::string_view{};
    }
    return {};
}

bool IsFontCollection(std::string_view data) { return data.substr(0, 4) == "ttcf"; }

HRESULT CutCollectionFont(std::string_view collection, std::uint32_t index, std::string* font)
{
    if (!font)
        return E_POINTER;
    if (!IsFontCollection(collection) || !Fits(collection, 0, 12))
        return E_FAIL;
    // The collection header holds the font count at 8 and the array of offset-table offsets from
    // 12.
    const std::uint32_t fonts = U32(collection, 8);
    if (index >= fonts)
        return E_INVALIDARG;
    // The offset entry for index is checked before it is read, since the count comes from the
    // data.
    if (!Fits(collection, 12 + std::size_t{index} * 4, 4))
        return E_FAIL;
    const std::size_t start = U32(collection, 12 + std::size_t{index} * 4);
    const std::uint16_t count = TableCount(collection, start);
    if (count == 0)
        return E_FAIL;
    const std::size_t directorySize = kOffsetTableSize + std::size_t{count} * kTableRecordSize;
    // The copied records still hold collection offsets; they are read from cut and then rewritten.
    std::string cut(collection.substr(start, directorySize));
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::size_t record = kOffsetTableSize + std::size_t{i} * kTableRecordSize;
        const std::uint32_t offset = U32(cut, record + 8), length = U32(cut, record + 12);
        if (!Fits(collection, offset, length))
            return E_FAIL;
        // Each table starts on a 4-byte boundary: after a 60-byte directory and a 54-byte table,
        // cut is 114 bytes, padded to 116 before the next table.
        cut.resize((cut.size() + 3) & ~std::size_t{3}, '\0');
        // The record's offset becomes the table's position in the cut font.
        PutU32(cut, record + 8, static_cast<std::uint32_t>(cut.size()));
        cut.append(collection.substr(offset, length));
    }
    *font = std::move(cut);
    return S_OK;
}

FontLineMetrics ReadSfntLineMetrics(std::string_view font)
{
    const std::string_view head = FindSfntTable(font, "head");
    const std::string_view os2 = FindSfntTable(font, "OS/2");
    const std::string_view post = FindSfntTable(font, "post");
    FontLineMetrics metrics;
    // The minimum sizes cover the fields read: head's units per em at 18, OS/2's strikeout fields
    // at 26 and 28, post's underline fields at 8 and 10.
    if (head.size() < 20 || os2.size() < 30 || post.size() < 12)
        return metrics;
    const auto signedAt = [](std::string_view table, std::size_t offset) {
        return static_cast<float>(static_cast<std::int16_t>(U16(table, offset)));
    };
    // A zero, negative or missing unit count leaves the metrics default-constructed rather than
    // dividing by it.
    const float unitsPerEm = signedAt(head, 18);
    if (!(unitsPerEm > 0))
        return metrics;
    // Each value is a fraction of the em, signed as stored.
    metrics.strikeoutThickness = signedAt(os2, 26) / unitsPerEm;
    metrics.strikeoutPosition = signedAt(os2, 28) / unitsPerEm;
    metrics.underlinePosition = signedAt(post, 8) / unitsPerEm;
    metrics.underlineThickness = signedAt(post, 10) / unitsPerEm;
    return metrics;
}

bool LookupFormat12Glyph(std::string_view font, char32_t codePoint, std::uint32_t* glyph)
{
    const std::string_view cmap = FindSfntTable(font, "cmap");
    // The cmap header gives its number of encoding records at offset 2.
    if (!glyph || !Fits(cmap, 0, 4))
        return false;
    const std::uint16_t subtables = U16(cmap, 2);
    // Each encoding record names a subtable; the format 12 one is found by its format, wherever
    // the records point.
    for (std::uint16_t i = 0; i < subtables; ++i) {
        // Each 8-byte record holds platform and encoding ids, then the subtable offset at +4.
        const std::size_t record = 4 + std::size_t{i} * 8;
        if (!Fits(cmap, record, 8))
            return false;
        const std::size_t offset = U32(cmap, record + 4);
        // Subtables of other formats, or ones whose header does not fit, are skipped.
        if (!Fits(cmap, offset, 16) || U16(cmap, offset) != 12)
            continue;
        // A format 12 subtable holds its length at +4 and its group count at +12; the 12-byte
        // groups follow from +16.
        const std::uint32_t length = U32(cmap, offset + 4), groups = U32(cmap, offset + 12);
        // The group count is bounded by the length, so every group read below stays inside cmap.
        if (length < 16 || !Fits(cmap, offset, length) || groups > (length - 16) / 12)
            continue;
        for (std::uint32_t g = 0; g < groups; ++g) {
            const std::size_t group = offset + 16 + std::size_t{g} * 12;
            const std::uint32_t first = U32(cmap, group), last = U32(cmap, group + 4);
            if (codePoint >= first && codePoint <= last) {
                *glyph = U32(cmap, group + 8) + (codePoint - first);
                return true;
            }
        }
        // The first usable format 12 subtable decides: a code point outside its groups gives false
        // without trying later subtables.
        return false;
    }
    return false;
}
