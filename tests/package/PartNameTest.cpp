/*
 * Checks the part_name helpers that turn zip entry names into package part names, build comparison
 * keys, derive relationships part names and extensions, and parse the names of interleaved pieces.
 */
#include <gtest/gtest.h>

#include "host/package/PartName.h"

namespace {

struct ZipNameCase {
    const char* entry;
    const char* part;  // null: refused
};

TEST(PartName, ZipEntriesInsideThePackageOnly)
{
    // Accepted entries gain a leading slash. An entry is refused if it climbs out of the package,
    // is absolute, uses a backslash or a drive, has an empty or dot segment, or is empty.
    const ZipNameCase cases[] = {
        {"Documents/1/Pages/1.fpage", "/Documents/1/Pages/1.fpage"},
        {"[Content_Types].xml", "/[Content_Types].xml"},
        {"../evil.fpage", nullptr},
        {"Documents/../../evil", nullptr},
        {"Documents/./1.fpage", nullptr},
        {"/etc/passwd", nullptr},
        {"Documents\\1.fpage", nullptr},
        {"C:/x.fpage", nullptr},
        {"Documents//1.fpage", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const auto part = part_name::FromZipEntry(c.entry);
        // value_or turns an unexpected refusal into a readable failed comparison instead of a read
        // of an empty optional.
        if (c.part)
            EXPECT_EQ(part.value_or("<refused>"), c.part) << c.entry;
        else
            EXPECT_FALSE(part) << c.entry;
    }
}

TEST(PartName, KeysIgnoreCaseAndPercentEncoding)
{
    // Both names reduce to one key: letters fold to one case and %20 decodes to a space.
    EXPECT_EQ(part_name::Key("/Documents/1/Pages/A%20B.FPage"), part_name::Key("/documents/1/pages/a b.fpage"));
    EXPECT_NE(part_name::Key("/a.fpage"), part_name::Key("/b.fpage"));
}

TEST(PartName, RelationshipsPartAndExtension)
{
    EXPECT_EQ(part_name::RelationshipsOf("/Documents/1/Pages/1.fpage"), "/Documents/1/Pages/_rels/1.fpage.rels");
    EXPECT_EQ(part_name::RelationshipsOf("/"), "/_rels/.rels");
    EXPECT_EQ(part_name::Extension("/a/b.Dir/c.FPAGE"), "fpage");
    // Only the last segment counts, so the dot in a.dir gives no extension.
    EXPECT_EQ(part_name::Extension("/a.dir/noext"), "");
}

TEST(PartName, PiecesOfInterleavedParts)
{
    const auto first = part_name::ParsePiece("/Documents/1/Pages/1.fpage/[0].piece");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->part, "/Documents/1/Pages/1.fpage");
    EXPECT_EQ(first->index, 0u);
    EXPECT_FALSE(first->last);
    // The piece marker is matched without regard to case, and the index is read from the brackets.
    const auto last = part_name::ParsePiece("/x.fpage/[12].LAST.piece");
    ASSERT_TRUE(last);
    EXPECT_EQ(last->index, 12u);
    EXPECT_TRUE(last->last);
    EXPECT_FALSE(part_name::ParsePiece("/x.fpage/[a].piece"));
    EXPECT_FALSE(part_name::ParsePiece("/x.fpage"));
}

} // namespace
