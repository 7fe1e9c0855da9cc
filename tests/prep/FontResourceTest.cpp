// The text overlay's font: what it asks for, what it measures, the part it writes once per face.
#include <gtest/gtest.h>

#include "platform/com/XDException.h"
#include "platform/fonts/SfntTables.h"
#include "prep/overlay/FontResource.h"
#include "prep/resources/PartResourceCache.h"
#include "tests/support/TestConsumer.h"
#include "tests/support/TestParts.h"

namespace {

// Builds a text-watermark context from a text, a face and a point size, then drives CFontResource
// through it. The first test checks the measuring font and its metrics against a regular-face
// part; the next two check how characters are counted and which contexts make the constructor
// throw. The last adds four fonts of one face, at two sizes, to a shared CPartResourceCache across
// two pages. The key from GetKey is what lets every resource of the face reuse one part, so the
// consumer sees a single new part.
OverlayContext TextWatermark(std::string text, std::string face = "Arial", std::int32_t size = 72)
{
    WatermarkRecord record;
    record.on = true;
    record.settings.text = std::move(text);
    record.settings.fontName = std::move(face);
    record.settings.fontSize = size;
    return MakeWatermarkContext(record, 1, nullptr);
}

} // namespace

TEST(FontResourceTest, SeventyTwoPointsAreAnEmOfNinetySixAndTheTextIsMeasuredInIt)
{
    OverlayContext context = TextWatermark("AAA");
    context.chosenSettings.bold = true;
    context.chosenSettings.italic = true;
    CFontResource font(context);
    // 72 points at 96 units per inch give an em of 72 × 96 / 72 = 96, held as a negative height;
    // bold and italic show as weight 700 and the italic flag.
    EXPECT_EQ(-96, font.MeasuringFont().height);
    EXPECT_EQ(700, font.MeasuringFont().weight);
    EXPECT_TRUE(font.MeasuringFont().italic);
    ASSERT_EQ(3u, font.Advances().size());
    // Three equal characters: the text width is the sum of the advances, here three times the
    // first one.
    EXPECT_EQ(3 * font.Advances()[0], font.TextWidth());
    EXPECT_GT(font.TextMetrics().ascent, font.TextMetrics().descent);
    EXPECT_EQ(font.TextMetrics().height, font.TextHeight());

    // The part is the regular face even though bold italic was measured.
    std::unique_ptr<CFontFace> regular;
    // A regular face of the same name and em, weight 400 and upright, is opened so its bytes can
    // be compared with the resource's FontData.
    ASSERT_EQ(S_OK, CFontFace::Open(LogFont{-96, 400, false, 1, "Arial"}, &regular));
    std::shared_ptr<const std::string> regularData;
    ASSERT_EQ(S_OK, regular->ReadFontData(&regularData));
    EXPECT_EQ(*regularData, font.FontData());
    std::string key;
    ASSERT_EQ(S_OK, font.GetKey(&key));
    // The key joins the face name, the regular face's file path and a trailing 0 with bars, so it
    // is built from the regular face, not from the bold italic one that was measured.
    EXPECT_EQ("Arial|" + regular->FilePath() + "|0", key);
}

TEST(FontResourceTest, ASupplementaryCharacterIsOneCharacterWithOneAdvance)
{
    CFontResource font(TextWatermark("a\xF0\x9F\x98\x80" "b"));
    // The four UTF-8 bytes in the middle count as one character, so there are three advances in
    // all.
    EXPECT_EQ(3u, font.Advances().size());
}

TEST(FontResourceTest, WhatCannotBeATextOverlaysFontIsRefused)
{
    // Returns the HRESULT carried by a CXDException thrown from the constructor, or S_OK when
    // construction succeeds.
    const auto refusal = [](const OverlayContext& context) {
        try {
            CFontResource font(context);
        } catch (const CXDException& e) {
            return e.Result();
        }
        return S_OK;
    };
    EXPECT_EQ(E_INVALIDARG, refusal(TextWatermark("x", std::string(32, 'F')))) << "a face name of 32 characters";
    EXPECT_EQ(S_OK, refusal(TextWatermark("x", std::string(31, 'F')))) << "31 characters are a face name";
    // A bitmap watermark, or one that is switched off, is refused as well, because only an enabled
    // text watermark has a font.
    OverlayContext bitmap = TextWatermark("x");
    bitmap.chosenSettings.type = WatermarkType::Bitmap;
    EXPECT_EQ(E_INVALIDARG, refusal(bitmap));
    OverlayContext off = TextWatermark("x");
    off.watermark.on = false;
    EXPECT_EQ(E_INVALIDARG, refusal(off));
}

TEST(FontResourceTest, OneFontPartServesEveryOverlayOfTheFace)
{
    auto consumer = MakeTestObject<CTestConsumer>();
    CPartResourceCache cache;
    std::string firstName;
    // Two pages with two texts each, at 72 and then 11 points: four resources of one face go
    // through one cache and one consumer.
    for (int page = 1; page <= 2; ++page) {
        auto fixedPage = MakeTestObject<CTestFixedPage>("/Documents/1/Pages/" + std::to_string(page) + ".fpage");
        for (const char* text : {"CONFIDENTIAL", "2009/03/05 user"}) {
            CFontResource font(TextWatermark(text, "Arial", page == 1 ? 72 : 11));
            ASSERT_EQ(S_OK, AddPageResource(&cache, consumer.Get(), fixedPage.Get(), &font));
            std::string key, name;
            ASSERT_EQ(S_OK, font.GetKey(&key));
            // The cache maps the key to the part name it gave the first resource added with that
            // key.
            ASSERT_EQ(S_OK, GetCachedPartName(&cache, key, &name));
            if (firstName.empty()) {
                firstName = name;
                ASSERT_EQ(S_OK, font.GetPartName(&name));
                EXPECT_EQ(firstName, name) << "named after the first resource";
            }
            EXPECT_EQ(firstName, name);
        }
    }
    // However many resources and pages there are, only one part is created for the face.
    ASSERT_EQ(1u, consumer->Count(SentKind::NewEmptyPart));
    EXPECT_EQ(43u, firstName.size());
    EXPECT_EQ(".odttf", firstName.substr(37));
    EXPECT_EQ('-', firstName[9]);

    ComPtr<IPartFont> font;
    // The only record's part is queried for IPartFont and cast to the test part so the values it
    // was sent with can be read.
    ASSERT_EQ(S_OK, QueryTo(consumer->records[0].part.Get(), &font));
    const auto* part = static_cast<CTestFontPart*>(font.Get());
    EXPECT_EQ(kObfuscatedFontContentType, part->fontContentType);
    EXPECT_EQ(Font_Obfusticate, part->fontOptions) << "the package writer obfuscates it";
    // The content still holds a findable head table, so the resource hands over the plain sfnt
    // bytes and any transformation is left to the writer.
    EXPECT_FALSE(FindSfntTable(part->content->bytes, "head").empty()) << "the plain font's bytes";
}
