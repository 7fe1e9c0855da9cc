// The font stand-in on the fonts of this machine: fontconfig's choice, FreeType's measures, the
// bytes of the font file.
#include <gtest/gtest.h>

#include "platform/fonts/FontFace.h"
#include "platform/fonts/SfntTables.h"

namespace {

// The face may come back null when Open fails. The EXPECT has already reported the failure, and
// callers stop with ASSERT_NE.
std::unique_ptr<CFontFace> OpenFace(std::string name, std::int32_t height, std::int32_t weight = 400, bool italic = false,
                                    std::uint8_t charSet = 1)
{
    std::unique_ptr<CFontFace> face;
    EXPECT_EQ(S_OK, CFontFace::Open(LogFont{height, weight, italic, charSet, std::move(name)}, &face));
    return face;
}

} // namespace

TEST(FontFaceTest, ArialIsMeasuredWithItsMetricCompatibleSubstitute)
{
    const auto face = OpenFace("Arial", -96);
    ASSERT_NE(nullptr, face);
    // Skips rather than fails when the machine only has some other substitute, whose advances
    // would differ.
    if (face->FilePath().find("Liberation") == std::string::npos)
        GTEST_SKIP() << "fonts-liberation2 is not installed";
    // Liberation Sans has Arial's advances: "A" 1366 and space 569 of 2048 units.
    EXPECT_EQ(64, face->Advance(U'A'));
    // With a 96-pixel em, 1366 * 96 / 2048 = 64.03 gives 64, and 569 * 96 / 2048 = 26.67 gives 27.
    EXPECT_EQ(27, face->Advance(U' '));
    EXPECT_EQ(87, face->TextMetrics().ascent);
    EXPECT_EQ(20, face->TextMetrics().descent);
    // The height is the ascent plus the descent: 87 + 20 = 107.
    EXPECT_EQ(107, face->TextMetrics().height);

    const auto bold = OpenFace("Arial", -96, 700, true);
    ASSERT_NE(nullptr, bold);
    EXPECT_NE(face->FilePath(), bold->FilePath()) << "bold italic is a face of its own";
}

TEST(FontFaceTest, AFaceOfACollectionGivesItsOwnFont)
{
    // Asks for a 32-pixel em with character set 128.
    const auto face = OpenFace("Noto Sans CJK JP", -32, 400, false, 128);
    ASSERT_NE(nullptr, face);
    if (face->FilePath().find(".ttc") == std::string::npos)
        GTEST_SKIP() << "fonts-noto-cjk is not installed";
    // The advance equals the em of 32.
    EXPECT_EQ(32, face->Advance(U'\u65E5')) << "a full-width character is one em";
    std::shared_ptr<const std::string> data;
    ASSERT_EQ(S_OK, face->ReadFontData(&data));
    // The data read is a single font cut out of the collection file. Its own tables can still be
    // found in it.
    EXPECT_FALSE(IsFontCollection(*data));
    EXPECT_FALSE(FindSfntTable(*data, "CFF ").empty());
    EXPECT_FALSE(FindSfntTable(*data, "cmap").empty());
    std::shared_ptr<const std::string> again;
    ASSERT_EQ(S_OK, face->ReadFontData(&again));
    // A second read returns the same shared buffer instead of reading the file again.
    EXPECT_EQ(data.get(), again.get()) << "read once for the process";
}

TEST(FontFaceTest, ARequestWithoutFaceOrSizeIsRefused)
{
    std::unique_ptr<CFontFace> face;
    EXPECT_EQ(E_INVALIDARG, CFontFace::Open(LogFont{-96, 400, false, 1, ""}, &face));
    EXPECT_EQ(E_INVALIDARG, CFontFace::Open(LogFont{0, 400, false, 1, "Arial"}, &face));
    EXPECT_EQ(E_POINTER, CFontFace::Open(LogFont{-96, 400, false, 1, "Arial"}, nullptr));
    // A refused request leaves the out pointer empty.
    EXPECT_EQ(nullptr, face);
}
