// The watermark read from page tickets, the settings chosen for a page and what it draws.
#include <gtest/gtest.h>

#include "prep/overlay/OverlayContext.h"
#include "tests/prep/WatermarkTickets.h"
#include "tests/ticket/TicketFixtures.h"
#include "tickets/WatermarkRecord.h"

namespace {

// Loads the ticket body, wraps it with the private keyword namespace, and requires
// ReadPageWatermark to succeed before returning what it read.
WatermarkRecord Read(const std::string& body)
{
    auto dom = LoadDom(TicketText(body));
    CTicketDocument document("PrintTicket", kPrivateKeywordNamespace, dom.Get());
    WatermarkRecord record;
    EXPECT_EQ(S_OK, ReadPageWatermark(document, &record));
    return record;
}

} // namespace

class WatermarkRecordTest : public TicketTest {};

TEST_F(WatermarkRecordTest, FeatureAndSubFeaturesAreReadEachOnItsOwn)
{
    // Each sub-feature is read independently: an unknown LayoutOrder option leaves only that field
    // at its default while the others still apply.
    const WatermarkRecord record = Read(WatermarkFeature("On", {{"OverlayMethod", "Transparent"}, {"OutlineTxt", "On"},
                                                       {"LayoutOrder", "Sideways"}, {"CustomSettings", "On"}}));
    EXPECT_TRUE(record.on);
    EXPECT_EQ(WatermarkOverlayMethod::Transparent, record.overlayMethod);
    EXPECT_TRUE(record.outline);
    EXPECT_TRUE(record.customSettings);
    EXPECT_EQ(WatermarkLayoutOrder::Foreground, record.layoutOrder) << "an unknown option keeps the default";
    EXPECT_EQ(WatermarkRecord{}, Read("")) << "no PageWatermark: the defaults, nothing to draw";
}

TEST_F(WatermarkRecordTest, AContainerWithoutFontSizeKeepsItAndEverythingAfterIt)
{
    // The container skips FontSize, so reading stops there: the members before it are read, and
    // Text and Angle are ignored even though present.
    const WatermarkRecord record = Read(
        WatermarkFeature("On") +
        Container("PageWatermarkData",
                  Container("WatermarkSettings", Member("ID", "integer", "7") + Member("Type", "string", "Text") +
                                                     Member("PostionX", "integer", "-50") + Member("PostionY", "integer", "25") +
                                                     Member("FontColor", "integer", "255") + Member("Text", "string", "LOST") +
                                                     Member("Angle", "integer", "90"))));
    // Type Text equals the default, so the expected record leaves type unset.
    WatermarkSettingsRecord expected;
    expected.id = 7;
    expected.positionX = -50;
    expected.positionY = 25;
    expected.fontColor = 255;
    EXPECT_EQ(expected, record.settings);
    // FontSize keeps its default of 72 and Text stays empty rather than taking "LOST".
    EXPECT_EQ(72, record.settings.fontSize);
    EXPECT_EQ("", record.settings.text);
}

TEST_F(WatermarkRecordTest, EveryMemberOfAFullContainerAndANegativeAngle)
{
    const std::string members = Member("ID", "integer", "3") + Member("Type", "string", "Bitmap") +
                                Member("PostionX", "integer", "100") + Member("PostionY", "integer", "-100") +
                                Member("FontColor", "integer", "16711680") + Member("FontSize", "integer", "36") +
                                Member("Text", "string", "{x}") + Member("Angle", "integer", "-45") +
                                Member("FontName", "string", "Noto Sans CJK JP") + Member("FontItalicStyle", "integer", "1") +
                                Member("FontBoldStyle", "integer", "1") + Member("Filename", "string", "logo.png") +
                                Member("Scaling", "integer", "200") + Member("SubData", "integer", "384") +
                                Member("BmpLightness", "integer", "9");
    // Title sits beside the container; the container named CustomWatermarkSettingsOther fills only
    // otherPagesSettings.
    const WatermarkRecord record =
        Read(WatermarkFeature("On") + Container("PageWatermarkData", Member("Title", "string", "Logo") +
                                                                Container("CustomWatermarkSettingsOther", members)));
    EXPECT_EQ("Logo", record.title);
    // The general settings are untouched when only the other-pages container is present.
    EXPECT_EQ(WatermarkSettingsRecord{}, record.settings);
    const WatermarkSettingsRecord& r = record.otherPagesSettings;
    EXPECT_EQ(3, r.id);
    EXPECT_EQ(WatermarkType::Bitmap, r.type);
    EXPECT_EQ(100, r.positionX);
    EXPECT_EQ(-100, r.positionY);
    EXPECT_EQ(0xFF0000u, r.fontColor);
    EXPECT_EQ(36, r.fontSize);
    EXPECT_EQ("{x}", r.text);
    EXPECT_EQ(315, r.angle) << "a negative angle is taken modulo 360";
    EXPECT_EQ("Noto Sans CJK JP", r.fontName);
    EXPECT_TRUE(r.italic);
    EXPECT_TRUE(r.bold);
    EXPECT_EQ("logo.png", r.fileName);
    EXPECT_EQ(200, r.scaling);
    EXPECT_EQ(384, r.subData);
    EXPECT_EQ(9, r.bmpLightness);
}

TEST_F(WatermarkRecordTest, ATitleAloneLeavesTheSettingsAtTheirDefaults)
{
    // PageWatermarkData with only a Title and no PageWatermark feature.
    const WatermarkRecord record = Read(Container("PageWatermarkData", Member("Title", "string", "Only")));
    EXPECT_EQ("Only", record.title);
    // With no feature the watermark stays off, so the context draws nothing.
    EXPECT_FALSE(record.on);
    EXPECT_EQ(WatermarkSettingsRecord{}, record.firstPageSettings);
    EXPECT_EQ(kOverlayNothing, GetOverlayKind(MakeWatermarkContext(record, 1, nullptr))) << "data alone draws nothing";
}

// With custom settings page 1 of the job uses firstPageSettings and every later page
// otherPagesSettings; without them every page uses settings.
TEST(WatermarkContextTest, FirstPageAndOtherPagesSettingsByThePageOfTheJob)
{
    WatermarkRecord record;
    record.on = true;
    record.settings.text = "all";
    record.firstPageSettings.text = "first";
    record.otherPagesSettings.text = "other";
    record.otherPagesSettings.type = WatermarkType::Bitmap;
    struct Case {
        bool custom;
        std::uint32_t page;
        const char* text;
        int kind;
    };
    // Pages 1 to 3 of a job of two documents: the second document starts with page 3.
    const Case cases[] = {{true, 1, "first", kOverlayText}, {true, 2, "other", kOverlayBitmap},
                          {true, 3, "other", kOverlayBitmap}, {false, 1, "all", kOverlayText}, {false, 3, "all", kOverlayText}};
    for (const Case& c : cases) {
        record.customSettings = c.custom;
        const OverlayContext context = MakeWatermarkContext(record, c.page, nullptr);
        // The context is a watermark context whichever settings are chosen; only what it draws
        // varies.
        EXPECT_EQ(kWatermarkOverlay, context.kind);
        EXPECT_EQ(c.text, context.chosenSettings.text) << c.page;
        // The drawing kind follows the chosen settings' type, so Bitmap in otherPagesSettings
        // gives kOverlayBitmap from page 2 on.
        EXPECT_EQ(c.kind, GetOverlayKind(context)) << c.page;
    }
    record.customSettings = false;
    // Type None in the chosen settings draws nothing even with the feature on.
    record.settings.type = WatermarkType::None;
    EXPECT_EQ(kOverlayNothing, GetOverlayKind(MakeWatermarkContext(record, 1, nullptr))) << "Type None";
    record.settings.type = WatermarkType::Text;
    // Feature off draws nothing even with Text settings.
    record.on = false;
    EXPECT_EQ(kOverlayNothing, GetOverlayKind(MakeWatermarkContext(record, 1, nullptr))) << "PageWatermark Off";
    // A default-constructed context, as used for non-watermark overlays, draws nothing.
    OverlayContext headerFooter;
    EXPECT_EQ(kOverlayNothing, GetOverlayKind(headerFooter));
}
