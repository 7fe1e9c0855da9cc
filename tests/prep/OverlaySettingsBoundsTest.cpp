// The bounds a ticket's header or footer is held to: each value out of them is brought in, or the
// overlay left out, with a warning that names the setting.
#include <gtest/gtest.h>

#include <vector>

#include "platform/messages/FilterMessages.h"
#include "prep/overlay/OverlaySettingsBounds.h"

namespace {

struct HeaderCase {
    std::int32_t fontSize;
    std::string custom;
    std::string fontName;
    bool drawn;
    std::int32_t boundedSize;
    std::size_t boundedLength;
    std::string warning;  // empty: none
};

TEST(OverlaySettingsBoundsTest, AHeaderFromATicketIsBoundedWithAWarningNamingTheSetting)
{
    const HeaderCase cases[] = {
        {11, "hello", "Arial", true, 11, 5, ""},
        {-5, "x", "Arial", true, 1, 1, "the header or footer's FontSize -5 is not 1 to 1000 points: 1 is used"},
        {2147483647, "x", "Arial", true, 1000, 1,
         "the header or footer's FontSize 2147483647 is not 1 to 1000 points: 1000 is used"},
        {11, std::string(1000000, 'H'), "Arial", true, 11, 255,
         "the header or footer's IDPrintCustomName of 1000000 bytes is cut to its first 255 characters"},
        // Cut at a character, never inside one: 255 characters of two bytes each.
        {11, [] { std::string t; for (int i = 0; i < 300; ++i) t += "\xC3\xA9"; return t; }(), "Arial", true, 11, 510,
         "the header or footer's IDPrintCustomName of 600 bytes is cut to its first 255 characters"},
        {11, "x", std::string(40, 'F'), false, 11, 1,
         "no header or footer: its FontName of 40 bytes is longer than a font's name (31 characters)"},
    };
    for (const HeaderCase& c : cases) {
        std::vector<FilterMessage> messages;
        SetFilterMessageSink([&](const FilterMessage& message) { messages.push_back(message); });
        HeaderFooterRecord record;
        record.fontSize = c.fontSize;
        record.customIdText = c.custom;
        record.fontName = c.fontName;
        const bool drawn = BoundHeaderFooter(&record);
        SetFilterMessageSink({});
        EXPECT_EQ(c.drawn, drawn) << c.warning;
        EXPECT_EQ(c.boundedSize, record.fontSize) << c.warning;
        EXPECT_EQ(c.boundedLength, record.customIdText.size()) << c.warning;
        if (c.warning.empty()) {
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(1u, messages.size()) << c.warning;
            EXPECT_EQ("prepfilter", messages[0].filter);
            EXPECT_EQ(c.warning, messages[0].text);
        }
    }
}

} // namespace
