/*
 * Builds small sfnt fonts and collections in memory for the font table tests. BuildSfnt writes the
 * 12-byte header, one 16-byte record per table and then the table bodies, each padded to four
 * bytes. BuildCollection takes fonts made that way, puts a collection header in front and moves
 * each font's table offsets so they count from the start of the collection. The table helpers fill
 * with zeros every byte except the fields the readers look at.
 */
#include "tests/fonts/SfntBuilder.h"

// Writes the high byte first, so Be16(0x1234) gives the bytes 0x12, 0x34.
std::string Be16(std::uint16_t value) { return {static_cast<char>(value >> 8), static_cast<char>(value)}; }

std::string Be32(std::uint32_t value) { return Be16(static_cast<std::uint16_t>(value >> 16)) + Be16(static_cast<std::uint16_t>(value)); }

namespace {

// Rounds the size up to a multiple of four with zero bytes: 13 becomes 16, and 16 stays 16.
void Pad(std::string& data) { data.resize((data.size() + 3) & ~std::size_t{3}, '\0'); }

} // namespace

std::string BuildSfnt(const std::map<std::string, std::string>& tables)
{
    const auto count = static_cast<std::uint16_t>(tables.size());
    // The version is followed by the table count and three zero fields, which makes a 12-byte
    // header.
    std::string font = Be32(0x00010000) + Be16(count) + Be16(0) + Be16(0) + Be16(0);
    std::string body;
    // The first table body comes right after the header and the records: with two tables it starts
    // at 12 + 32 = 44.
    std::uint32_t offset = 12 + 16u * count;
    for (const auto& [tag, bytes] : tables) {
        // Each record is the tag, a fixed dummy checksum, the offset and the unpadded length. The
        // tag must be exactly four bytes (hence "CFF " with its space). std::map orders tags by
        // byte value, so "OS/2" comes before "head".
        font += tag + Be32(0x12345678) + Be32(offset + static_cast<std::uint32_t>(body.size())) +
                Be32(static_cast<std::uint32_t>(bytes.size()));
        body += bytes;
        Pad(body);
    }
    return font + body;
}

std::string BuildCollection(const std::vector<std::string>& fonts)
{
    // The collection header is the tag, the version and the font count, followed by one four-byte
    // offset per font, so the first font starts at 12 + 4 * n.
    std::string header = "ttcf" + Be32(0x00010000) + Be32(static_cast<std::uint32_t>(fonts.size()));
    std::uint32_t at = static_cast<std::uint32_t>(header.size() + 4 * fonts.size());
    std::string body;
    for (const std::string& font : fonts) {
        header += Be32(at + static_cast<std::uint32_t>(body.size()));
        const std::uint32_t fontStart = at + static_cast<std::uint32_t>(body.size());
        std::string moved = font;
        // Reads the table count from bytes 4 and 5 of the font, so the input must be a font laid
        // out by BuildSfnt.
        const std::uint16_t count = static_cast<std::uint16_t>((static_cast<unsigned char>(font[4]) << 8) | static_cast<unsigned char>(font[5]));
        for (std::uint16_t i = 0; i < count; ++i) {
            // The offset field is the third word of each record, eight bytes into it.
            const std::size_t record = 12 + 16u * i + 8;
            std::uint32_t offset = 0;
            for (int b = 0; b < 4; ++b)
                offset = (offset << 8) | static_cast<unsigned char>(font[record + b]);
            // A font-relative offset of 44 for a font placed at 100 in the collection becomes 144.
            moved.replace(record, 4, Be32(offset + fontStart));
        }
        body += moved;
        Pad(body);
    }
    return header + body;
}

// unitsPerEm sits at byte 18 of a 54-byte table.
std::string HeadTable(std::uint16_t unitsPerEm) { return std::string(18, '\0') + Be16(unitsPerEm) + std::string(34, '\0'); }

// The strike-out size sits at byte 26 and its position at byte 28, in a table of 78 bytes.
std::string Os2Table(std::int16_t strikeoutSize, std::int16_t strikeoutPosition)
{
    return std::string(26, '\0') + Be16(static_cast<std::uint16_t>(strikeoutSize)) +
           Be16(static_cast<std::uint16_t>(strikeoutPosition)) + std::string(48, '\0');
}

// The underline position sits at byte 8 and its thickness at byte 10, in a table of 32 bytes.
std::string PostTable(std::int16_t underlinePosition, std::int16_t underlineThickness)
{
    return std::string(8, '\0') + Be16(static_cast<std::uint16_t>(underlinePosition)) +
           Be16(static_cast<std::uint16_t>(underlineThickness)) + std::string(20, '\0');
}

std::string CmapWithFormat12(const std::vector<std::array<std::uint32_t, 3>>& groups)
{
    // Format 4 with only the closing segment.
    const std::string format4 = Be16(4) + Be16(24) + Be16(0) + Be16(2) + Be16(2) + Be16(0) + Be16(0) + Be16(0xFFFF) +
                                Be16(0) + Be16(0xFFFF) + Be16(1) + Be16(0);
    // The length is the 16-byte subtable header plus 12 bytes per group, followed by the group
    // count.
    std::string format12 = Be16(12) + Be16(0) + Be32(static_cast<std::uint32_t>(16 + 12 * groups.size())) + Be32(0) +
                           Be32(static_cast<std::uint32_t>(groups.size()));
    for (const auto& group : groups)
        format12 += Be32(group[0]) + Be32(group[1]) + Be32(group[2]);
    // The first subtable follows the 4-byte cmap header and two 8-byte encoding records, at 20.
    // The format 12 subtable then follows the 24-byte format 4, at 44.
    const std::uint32_t first = 4 + 2 * 8;
    // Version 0 with two encoding records, platform 3 encoding 1 pointing to format 4 and platform
    // 3 encoding 10 pointing to format 12.
    return Be16(0) + Be16(2) + Be16(3) + Be16(1) + Be32(first) + Be16(3) + Be16(10) +
           Be32(first + static_cast<std::uint32_t>(format4.size())) + format4 + format12;
}
