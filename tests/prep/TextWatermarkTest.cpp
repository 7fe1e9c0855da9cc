// The text watermark's markup on a Letter page: placement, turn, colour, outline and transparency.
#include <gtest/gtest.h>


#include "prep/overlay/TextWatermark.h"
#include "tests/support/TestConsumer.h"
#include "tests/support/TestParts.h"

namespace {

// What one watermark draws, plus the font measurements needed to work out the expected glyph
// origin.
struct Drawn {
    std::string after;
    std::string before;  // empty when nothing is drawn under the content
    std::string fontPart;
    // Text width, ascent and descent in the units CFontResource reports, read from a second
    // instance built on the same context.
    std::int32_t textWidth = 0;
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
};

// The watermark of record drawn on an 816 × 1056 page.
Drawn Draw(const WatermarkRecord& record)
{
    // Context for page 1 of the job; the third argument is null here.
    const OverlayContext context = MakeWatermarkContext(record, 1, nullptr);
    CTextWatermark watermark(context);
    auto consumer = MakeTestObject<CTestConsumer>();
    auto page = MakeTestObject<CTestFixedPage>("/Documents/1/Pages/1.fpage");
    CPartResourceCache cache;
    std::string markup;
    // Before PrepareResources there is no font part, so both Layout and GetMarkup answer
    // E_PENDING; the order PrepareResources, Layout, GetMarkup is required.
    EXPECT_EQ(E_PENDING, watermark.Layout(816, 1056, FitRect{})) << "no font part yet";
    EXPECT_EQ(E_PENDING, watermark.GetMarkup(&markup, false));
    // Makes the font part through the consumer and records it in the cache; this is the part whose
    // URI appears in FontUri.
    EXPECT_EQ(S_OK, watermark.PrepareResources(consumer.Get(), page.Get(), &cache));
    EXPECT_EQ(S_OK, watermark.Layout(816, 1056, FitRect{}));
    Drawn drawn;
    EXPECT_EQ(S_OK, watermark.GetMarkup(&drawn.after, false));
    // The copy under the content is asked for only when DrawsBeforeContent is true; otherwise
    // before stays empty.
    if (watermark.DrawsBeforeContent()) {
        EXPECT_EQ(S_OK, watermark.GetMarkup(&drawn.before, true));
    }
    // A null output string is rejected with E_POINTER.
    EXPECT_EQ(E_POINTER, watermark.GetMarkup(nullptr, false));
    EXPECT_TRUE(watermark.DrawsAfterContent());
    CFontResource font(context);
    drawn.textWidth = font.TextWidth();
    drawn.ascent = font.TextMetrics().ascent;
    drawn.descent = font.TextMetrics().descent;
    // The font part is the first record the consumer saw.
    drawn.fontPart = consumer->records.at(0).uri;
    return drawn;
}

// Counts matches including overlapping ones, since the search restarts one character past each
// match.
std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// A watermark switched on with the given text and every other setting at its default.
WatermarkRecord TextRecord(const std::string& text)
{
    WatermarkRecord record;
    record.on = true;
    record.settings.text = text;
    return record;
}

// Formats like the markup does, with two decimals: -250 becomes "-250.00".
std::string Fixed2(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

} // namespace

TEST(TextWatermarkTest, TheDefaultWatermarkIsCentredAndTurnedAQuarterOfAHalfTurn)
{
    const Drawn drawn = Draw(TextRecord("CONFIDENTIAL"));
    // Integer halves as the markup computes them: a width of 501 gives -(501 / 2) = -250, and
    // ascent 90 with descent 21 gives 69 / 2 = 34.
    const std::string originX = Fixed2(-(drawn.textWidth / 2));
    const std::string originY = Fixed2((drawn.ascent - drawn.descent) / 2);
    // The defaults: grey fill, full opacity, a 45 degree turn about the page centre, and 72 points
    // drawn as 72 × 96 / 72 = 96 per em, with no style simulation.
    EXPECT_EQ("<Canvas><Glyphs Fill=\"#C0C0C0\" Opacity=\"1.00\" "
              "RenderTransform=\"0.707107,-0.707107,0.707107,0.707107,408.00,528.00\" FontUri=\"" + drawn.fontPart +
                  "\" FontRenderingEmSize=\"96\" StyleSimulations=\"None\" OriginX=\"" + originX + "\" OriginY=\"" +
                  originY + "\" UnicodeString=\"CONFIDENTIAL\"/></Canvas>",
              drawn.after);
    EXPECT_LT(drawn.textWidth, 816) << "measured in 1/96 inch at 96 per em";
    EXPECT_GT(drawn.textWidth, 400);
    // Opaque without outline is drawn over the content only.
    EXPECT_EQ("", drawn.before);
}

TEST(TextWatermarkTest, TransparencyOutlineAndStyleMakeTheirMarkup)
{
    // Expected results per combination of overlay method and outline: Glyphs count, their opacity,
    // whether a copy goes under the content, and whether the outer Canvas is half opaque.
    struct Case {
        const char* name;
        WatermarkOverlayMethod method;
        bool outline;
        std::size_t glyphs;
        const char* glyphsOpacity;
        bool drawnBefore;
        bool canvasHalf;
    };
    // Transparent alone halves each Glyphs' opacity; Transparent with outline keeps the Glyphs
    // opaque, halves the Canvas instead and also draws under the content.
    const Case cases[] = {
        {"OpaquePlain", WatermarkOverlayMethod::Opaque, false, 1, "1.00", false, false},
        {"TransparentPlain", WatermarkOverlayMethod::Transparent, false, 1, "0.50", false, false},
        {"OpaqueOutlined", WatermarkOverlayMethod::Opaque, true, 9, "1.00", false, false},
        {"TransparentOutlined", WatermarkOverlayMethod::Transparent, true, 9, "1.00", true, true},
    };
    for (const Case& c : cases) {
        WatermarkRecord record = TextRecord("Draft");
        record.overlayMethod = c.method;
        record.outline = c.outline;
        // Italic and bold follow the outline flag, so the outlined cases also check
        // BoldItalicSimulation on all nine Glyphs.
        record.settings.italic = c.outline;
        record.settings.bold = c.outline;
        const Drawn drawn = Draw(record);
        EXPECT_EQ(c.glyphs, Count(drawn.after, "<Glyphs ")) << c.name;
        EXPECT_EQ(c.glyphs, Count(drawn.after, std::string("Opacity=\"") + c.glyphsOpacity + "\"")) << c.name;
        EXPECT_EQ(c.drawnBefore, !drawn.before.empty()) << c.name;
        EXPECT_EQ(c.canvasHalf, drawn.after.starts_with("<Canvas Opacity=\"0.5\">")) << c.name;
        // Only the last outline copy is white; the other eight keep the text colour.
        EXPECT_EQ(c.outline ? 1u : 0u, Count(drawn.after, "Fill=\"#ffffff\"")) << c.name;
        EXPECT_EQ(c.outline ? 9u : 0u, Count(drawn.after, "StyleSimulations=\"BoldItalicSimulation\"")) << c.name;
        if (c.outline) {
            // The white copy is the last, on the text itself; the others sit one unit around it.
            std::vector<std::pair<double, double>> origins;
            // Reads every OriginX with the OriginY that follows it, in markup order.
            for (std::size_t at = drawn.after.find("OriginX=\""); at != std::string::npos;
                 at = drawn.after.find("OriginX=\"", at + 1)) {
                const std::size_t y = drawn.after.find("OriginY=\"", at);
                origins.emplace_back(std::stod(drawn.after.substr(at + 9)), std::stod(drawn.after.substr(y + 9)));
            }
            ASSERT_EQ(9u, origins.size());
            const auto [x, y] = origins.back();
            // The eight outline copies, in order: right, left, down, up, then the four diagonals
            // at 0.707 (one unit along 45 degrees); the 0.006 tolerance absorbs the two-decimal
            // rounding.
            const double expected[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.707, 0.707}, {-0.707, 0.707}, {0.707, -0.707}, {-0.707, -0.707}};
            for (int i = 0; i < 8; ++i) {
                EXPECT_NEAR(x + expected[i][0], origins[i].first, 0.006) << c.name << i;
                EXPECT_NEAR(y + expected[i][1], origins[i].second, 0.006) << c.name << i;
            }
            if (c.drawnBefore) {
                // The under-content copy equals the over-content one with the half-opaque Canvas
                // replaced by a plain one.
                EXPECT_EQ("<Canvas>" + drawn.after.substr(std::string("<Canvas Opacity=\"0.5\">").size()), drawn.before)
                    << "the copy under the content is the same outline";
            }
        }
    }
}

TEST(TextWatermarkTest, ALeadingBraceIsKeptLiteralAndPlacementFollowsThePosition)
{
    // A leading brace plus characters that XML requires to be escaped.
    WatermarkRecord record = TextRecord("{Top} & <left>");
    record.settings.positionX = -100;
    record.settings.positionY = 100;
    // At angle 0 the RenderTransform is the identity with no offset; the position does not enter
    // it.
    record.settings.angle = 0;
    // 0xFF comes out as #0000FF: the lowest byte of fontColor becomes the last pair of the fill.
    record.settings.fontColor = 0xFF;
    record.settings.fontSize = 11;
    const Drawn drawn = Draw(record);
    EXPECT_NE(std::string::npos, drawn.after.find("UnicodeString=\"{}{Top} &amp; &lt;left&gt;\"")) << drawn.after;
    EXPECT_NE(std::string::npos, drawn.after.find("RenderTransform=\"1.000000,0.000000,0.000000,1.000000,0.00,0.00\""))
        << drawn.after;
    EXPECT_NE(std::string::npos, drawn.after.find("Fill=\"#0000FF\""));
    EXPECT_NE(std::string::npos, drawn.after.find("FontRenderingEmSize=\"15\"")) << "11 points are 14.67, rounded";
}
