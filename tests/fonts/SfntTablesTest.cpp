// Font tables read from memory: collections cut into one font, line metrics, format 12 lookup,
// and damaged tables that must not be read past their end.
#include <gtest/gtest.h>

#include "platform/fonts/SfntTables.h"
#include "tests/fonts/SfntBuilder.h"

namespace {

// Reads four bytes at offset as a big-endian number.
std::uint32_t U32At(const std::string& data, std::size_t offset)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(data[offset + i]);
    return value;
}

} // namespace

TEST(SfntTablesTest, AFontOfACollectionIsCutOutWithItsTablesPackedInOrder)
{
    const std::string first = BuildSfnt({{"head", HeadTable(1000)}, {"post", PostTable(-100, 50)}});
    const std::string second =
        BuildSfnt({{"OS/2", Os2Table(60, 300)}, {"head", HeadTable(2048)}, {"post", PostTable(-200, 100)}});
    const std::string collection = BuildCollection({first, second});
    ASSERT_TRUE(IsFontCollection(collection));

    std::string font;
    ASSERT_EQ(S_OK, CutCollectionFont(collection, 1, &font));
    EXPECT_FALSE(IsFontCollection(font));
    // BuildSfnt already packs the tables behind the records, so cutting the second font gives its
    // bytes back unchanged.
    EXPECT_EQ(second, font) << "the same tables, in directory order, right behind the table records";
    // The first table's offset, read from the first record, is 12 + 3 * 16 = 60.
    EXPECT_EQ(12u + 3 * 16, U32At(font, 12 + 8)) << "the first table follows the records";
    EXPECT_EQ(HeadTable(2048), std::string(FindSfntTable(font, "head")));
    // A collection of two fonts has only the indexes 0 and 1.
    EXPECT_EQ(E_INVALIDARG, CutCollectionFont(collection, 2, &font));
    EXPECT_EQ(E_FAIL, CutCollectionFont(first, 0, &font)) << "not a collection";
    // Forty bytes hold the 20-byte collection header and offsets but not the fonts they point to.
    EXPECT_EQ(E_FAIL, CutCollectionFont(collection.substr(0, 40), 1, &font)) << "cut short";
}

TEST(SfntTablesTest, LineMetricsComeFromHeadOs2AndPostOrTheDefaults)
{
    const std::string full =
        BuildSfnt({{"OS/2", Os2Table(100, 520)}, {"head", HeadTable(2000)}, {"post", PostTable(-400, 100)}});
    const FontLineMetrics read = ReadSfntLineMetrics(full);
    // Each value is a fraction of unitsPerEm 2000: 520 / 2000 = 0.26, 100 / 2000 = 0.05 and -400 /
    // 2000 = -0.2.
    EXPECT_FLOAT_EQ(0.26f, read.strikeoutPosition);
    EXPECT_FLOAT_EQ(0.05f, read.strikeoutThickness);
    EXPECT_FLOAT_EQ(-0.2f, read.underlinePosition);
    EXPECT_FLOAT_EQ(0.05f, read.underlineThickness);

    // A font without OS/2 draws its underline with the defaults.
    const FontLineMetrics defaults = ReadSfntLineMetrics(BuildSfnt({{"head", HeadTable(2000)}, {"post", PostTable(-400, 100)}}));
    // Without OS/2 every field takes the default, the underline as well, even though a post table
    // is present.
    EXPECT_EQ(FontLineMetrics{}, defaults);
    EXPECT_FLOAT_EQ(-0.28125f, defaults.underlinePosition);
    EXPECT_FLOAT_EQ(0.0625f, defaults.underlineThickness);
    EXPECT_EQ(FontLineMetrics{}, ReadSfntLineMetrics(full.substr(0, 30))) << "tables cut off";
}

TEST(SfntTablesTest, Format12FindsCharactersBeyondTheBasicPlane)
{
    const std::string font = BuildSfnt({{"cmap", CmapWithFormat12({{0x20, 0x7E, 3}, {0x1F600, 0x1F64F, 500}})}});
    struct Case {
        char32_t character;
        bool found;
        std::uint32_t glyph;
    };
    // Each glyph is the group's first glyph plus the distance from its first code. 'A' (0x41)
    // gives 3 + (0x41 - 0x20) = 36, and 0x1F64F gives 500 + 0x4F = 579. 0x1F650 lies past the last
    // group and 0x10 before the first.
    const Case cases[] = {{0x1F600, true, 500}, {0x1F64F, true, 579}, {U'A', true, 36}, {0x1F650, false, 0}, {0x10, false, 0}};
    for (const Case& c : cases) {
        std::uint32_t glyph = 0;
        EXPECT_EQ(c.found, LookupFormat12Glyph(font, c.character, &glyph)) << std::hex << std::uint32_t(c.character);
        if (c.found) {
            EXPECT_EQ(c.glyph, glyph);
        }
    }
    std::uint32_t glyph = 0;
    EXPECT_FALSE(LookupFormat12Glyph(BuildSfnt({{"head", HeadTable(1000)}}), 0x1F600, &glyph)) << "no cmap";
    std::string damaged = font;
    // Dropping 20 bytes takes off the last group and part of the one before it, while the table
    // record still gives the full length.
    damaged.resize(damaged.size() - 20);
    EXPECT_FALSE(LookupFormat12Glyph(damaged, 0x1F600, &glyph)) << "a cmap cut off is not read";
}
