// The header/footer's markup: one Glyphs per character along the line, its bands, its kind.
#include <gtest/gtest.h>

#include <regex>

#include "prep/overlay/HeaderFooter.h"
#include "tests/support/TestConsumer.h"
#include "tests/support/TestParts.h"

namespace {

// Builds a custom-text header/footer context, runs a CHeaderFooter through its whole cycle on one
// page, and picks attribute values out of the markup with regular expressions. Layout answers
// E_PENDING until PrepareResources has added the font part through a CPartResourceCache; only then
// does Layout succeed and GetMarkup produce the Glyphs and band Paths. The tests check where each
// character's Glyphs lands, the glyph indices for a character beyond 16 bits, how italic widens
// the bands, and which settings make GetOverlayKind report anything to draw.
OverlayContext Custom(const std::string& text)
{
    OverlayContext context;
    context.kind = kHeaderFooterOverlay;
    context.headerFooter.on = true;
    context.headerFooter.idPrint = HeaderFooterIdPrint::Custom;
    context.headerFooter.customIdText = text;
    context.headerFooter.fontName = "DejaVu Sans";
    return context;
}

// The header/footer of context drawn on an 816 × 1056 page whose imageable area is area.
std::string Draw(const OverlayContext& context, const FitRect& area = FitRect{24, 24, 768, 1008})
{
    CHeaderFooter headerFooter(context);
    auto consumer = MakeTestObject<CTestConsumer>();
    auto page = MakeTestObject<CTestFixedPage>("/Documents/1/Pages/1.fpage");
    CPartResourceCache cache;
    EXPECT_EQ(E_PENDING, headerFooter.Layout(816, 1056, area)) << "no font part yet";
    EXPECT_EQ(S_OK, headerFooter.PrepareResources(consumer.Get(), page.Get(), &cache));
    EXPECT_EQ(S_OK, headerFooter.Layout(816, 1056, area));
    EXPECT_FALSE(headerFooter.DrawsBeforeContent());
    std::string markup;
    EXPECT_EQ(S_OK, headerFooter.GetMarkup(&markup, false));
    return markup;
}

// Returns the first capture group of every match of pattern in text, in order; the pattern must
// therefore have a group.
std::vector<std::string> All(const std::string& text, const std::string& pattern)
{
    std::vector<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1]);
    return found;
}

TEST(HeaderFooterTest, OneGlyphsPerCharacterAlongTheBaseline)
{
    const std::string markup = Draw(Custom("A{b"));
    // Each character gets its own Glyphs. A UnicodeString that begins with an opening brace is
    // written with a leading {} escape, as XPS markup requires.
    EXPECT_EQ((std::vector<std::string>{"A", "{}{", "b"}), All(markup, "UnicodeString=\"([^\"]*)\""));
    const std::vector<std::string> xs = All(markup, "OriginX=\"([^\"]*)\"");
    ASSERT_EQ(3u, xs.size());
    // Each following character starts further to the right.
    EXPECT_LT(std::stof(xs[0]), std::stof(xs[1]));
    EXPECT_LT(std::stof(xs[1]), std::stof(xs[2]));
    // Right and Bottom by default: the line ends at the area's right edge, above its bottom.
    const std::vector<std::string> ys = All(markup, "OriginY=\"([^\"]*)\"");
    // All the characters share one baseline. The area's bottom is 24 + 1008 = 1032, and the
    // baseline sits a little above it.
    EXPECT_EQ(ys.front(), ys.back());
    EXPECT_LT(std::stof(ys.front()), 1032.0f);
    EXPECT_GT(std::stof(ys.front()), 1000.0f);
    EXPECT_EQ(0u, All(markup, "(<Path)").size()) << "no bands asked for";
    // The default size gives an em of 15, and with the default settings no Opacity attribute is
    // written.
    EXPECT_NE(std::string::npos, markup.find("FontRenderingEmSize=\"15\"")) << markup;
    EXPECT_EQ(std::string::npos, markup.find("Opacity")) << markup;
}

TEST(HeaderFooterTest, ASupplementaryCharacterIsOneGlyphsWithItsIndex)
{
    // U+1D400 MATHEMATICAL BOLD CAPITAL A, in the format 12 map of DejaVu Math TeX Gyre.
    OverlayContext context = Custom("x\xF0\x9D\x90\x80y");
    // The face is switched to one whose character map holds the character.
    context.headerFooter.fontName = "DejaVu Math TeX Gyre";
    const std::string markup = Draw(context);
    EXPECT_EQ((std::vector<std::string>{"x", "\xF0\x9D\x90\x80", "y"}), All(markup, "UnicodeString=\"([^\"]*)\""));
    const std::vector<std::string> indices = All(markup, "Indices=\"([^\"]*)\"");
    // Only the supplementary character's Glyphs carries Indices. The (2:1) cluster maps its two
    // UTF-16 units to one glyph, and the index must be nonzero, so the character was found in the
    // font rather than falling back to glyph 0.
    ASSERT_EQ(1u, indices.size()) << markup;
    EXPECT_TRUE(std::regex_match(indices[0], std::regex("\\(2:1\\)[1-9][0-9]*"))) << indices[0];
}

TEST(HeaderFooterTest, ItalicBandsAreHalfAnEmWiderThanTheText)
{
    OverlayContext context = Custom("Wide");
    context.headerFooter.background = HeaderFooterBackground::Opaque;
    context.headerFooter.underline = true;
    context.headerFooter.struckOut = true;
    context.headerFooter.positionX = HeaderFooterPositionX::Left;
    context.headerFooter.backgroundColor = 0xFFEE00;
    // Parses each Path's Data as a four-point rectangle and returns its width, which is the third
    // point's x less the first point's x.
    const auto bandWidths = [](const std::string& markup) {
        std::vector<float> widths;
        for (const std::string& data : All(markup, "Data=\"([^\"]*)\"")) {
            float x0, y0, x1, y1, x2, y2, x3, y3;
            EXPECT_EQ(8, std::sscanf(data.c_str(), "M %f,%f L %f,%f %f,%f %f,%f z", &x0, &y0, &x1, &y1, &x2, &y2, &x3, &y3));
            widths.push_back(x2 - x0);
        }
        return widths;
    };
    const std::string upright = Draw(context);
    // The color 0xFFEE00 is written as a hex RGB Fill.
    EXPECT_NE(std::string::npos, upright.find("Fill=\"#FFEE00\"")) << upright;
    context.headerFooter.italic = true;
    const std::string italic = Draw(context);
    const std::vector<float> plain = bandWidths(upright), slanted = bandWidths(italic);
    // The opaque background, the underline and the strike-out each draw one band.
    ASSERT_EQ(3u, plain.size()) << upright;
    ASSERT_EQ(3u, slanted.size()) << italic;
    for (std::size_t i = 0; i < plain.size(); ++i)
        EXPECT_NEAR(plain[i] + 7.0f, slanted[i], 0.011f) << "band " << i << ": half of an em of 15";
    EXPECT_NE(std::string::npos, italic.find("StyleSimulations=\"ItalicSimulation\""));
}

TEST(HeaderFooterTest, WhatItDrawsDecidesWhetherThereIsOne)
{
    OverlayContext context = Custom("");
    EXPECT_EQ(kOverlayNothing, GetOverlayKind(context)) << "Custom with no text and no date or time";
    context.headerFooter.idPrint = HeaderFooterIdPrint::UserName;
    EXPECT_EQ(kOverlayText, GetOverlayKind(context));
    context.headerFooter.idPrint = HeaderFooterIdPrint::None;
    context.headerFooter.dateFormat = 0;
    EXPECT_EQ(kOverlayNothing, GetOverlayKind(context)) << "a date needs the printer";
    // Only a non-null handle is needed here, so the context's own address is used for it.
    context.printer = reinterpret_cast<HPRINTER>(&context);
    EXPECT_EQ(kOverlayText, GetOverlayKind(context));
    context.headerFooter.on = false;
    EXPECT_EQ(kOverlayNothing, GetOverlayKind(context));
    // A context with nothing to draw produces no header/footer object at all.
    EXPECT_EQ(nullptr, MakeHeaderFooter(Custom("")));
}

} // namespace
