// The header/footer record read from page tickets.
#include <gtest/gtest.h>

#include "tests/ticket/TicketFixtures.h"
#include "tickets/HeaderFooterRecord.h"

namespace {

// Builds a nested drv: feature whose named option holds the optional inner markup.
std::string SubFeature(const std::string& name, const std::string& option, const std::string& inside = "")
{
    return "<psf:Feature name=\"drv:" + name + "\"><psf:Option name=\"" + option + "\">" + inside +
           "</psf:Option></psf:Feature>";
}

// A string-valued ScoredProperty, as used inside the date and time format options.
std::string Scored(const std::string& name, const std::string& text)
{
    return "<psf:ScoredProperty name=\"drv:" + name + "\"><psf:Value xsi:type=\"xsd:string\">" + text +
           "</psf:Value></psf:ScoredProperty>";
}

// A typed Property; type becomes the xsd: type of the value.
std::string Property(const std::string& name, const std::string& type, const std::string& value)
{
    return "<psf:Property name=\"drv:" + name + "\"><psf:Value xsi:type=\"xsd:" + type + "\">" + value +
           "</psf:Value></psf:Property>";
}

// The top-level drv:PageHeaderFooter feature. Its option is an empty element, and the sub-features
// sit beside it, not inside it.
std::string Feature(const std::string& option, const std::string& subFeatures)
{
    return "<psf:Feature name=\"drv:PageHeaderFooter\"><psf:Option name=\"" + option + "\"/>" + subFeatures +
           "</psf:Feature>";
}

struct ReadCase {
    const char* name;
    std::string body;
    HeaderFooterRecord expected;
};

std::vector<ReadCase> ReadCases()
{
    std::vector<ReadCase> cases;
    // An empty ticket body must leave every field of a default record untouched.
    cases.push_back({"NothingKeepsTheDefaults", "", HeaderFooterRecord{}});

    HeaderFooterRecord footer;
    footer.on = true;
    // The option number minus one gives the format code: drv:Type1 gives dateFormat 0 and
    // drv:Type5 gives timeFormat 4.
    footer.dateFormat = 0;
    footer.dateStringFormat = "%d/%02d/%02d";
    footer.dateDataFormat = "ymd";
    footer.timeFormat = 4;
    footer.timeStringFormat = "%s %d:%02d";
    footer.timeDataFormat = "aHm";
    footer.idPrint = HeaderFooterIdPrint::UserName;
    footer.positionX = HeaderFooterPositionX::Center;
    footer.positionY = HeaderFooterPositionY::Top;
    footer.background = HeaderFooterBackground::Opaque;
    cases.push_back({"EveryOption",
                     Feature("drv:On", SubFeature("DateFormat", "drv:Type1",
                                                  Scored("StringFormat", "%d/%02d/%02d") + Scored("DataFormat", "ymd")) +
                                           SubFeature("TimeFormat", "drv:Type5",
                                                      Scored("StringFormat", "%s %d:%02d") + Scored("DataFormat", "aHm")) +
                                           SubFeature("IDPrint", "drv:UserName") + SubFeature("PositionX", "drv:Center") +
                                           SubFeature("PositionY", "drv:Top") + SubFeature("Background", "drv:Opaque")),
                     footer});

    HeaderFooterRecord on;
    on.on = true;
    // Options with the psk: prefix are ignored, so only the on flag is set.
    cases.push_back({"KeywordOptionsDoNotCount",
                     Feature("drv:On", SubFeature("IDPrint", "psk:Custom") + SubFeature("PositionX", "psk:Left")), on});
    // A format whose DataFormat is missing, or whose option number is unknown (Type9), leaves the
    // date fields at their defaults.
    cases.push_back({"AFormatWithoutItsDataFormatIsNone",
                     Feature("drv:On", SubFeature("DateFormat", "drv:Type2", Scored("StringFormat", "%d"))), on});
    cases.push_back({"AnUnknownFormatOptionChangesNothing",
                     Feature("drv:On", SubFeature("DateFormat", "drv:Type9",
                                                  Scored("StringFormat", "%d") + Scored("DataFormat", "y"))),
                     on});

    HeaderFooterRecord data;
    data.fontName = "DejaVu Sans";
    // The charset keeps only the low byte: 384 is 0x180, so 0x80 is stored.
    data.charSet = 0x80;
    data.italic = true;
    data.bold = true;
    data.underline = true;
    data.struckOut = true;
    data.fontSize = 14;
    // The integers are written in decimal: 1122867 is 0x112233 and 16772829 is 0xFFEEDD.
    data.fontColor = 0x112233;
    // The escaped &lt;dept&gt; in the ticket is read back as plain angle brackets.
    data.customIdText = "Accounts <dept>";
    data.backgroundColor = 0xFFEEDD;
    cases.push_back({"PrivateData",
                     "<psf:Property name=\"drv:PageHeaderFooterData\"><psf:Property name=\"drv:FontSettings\">" +
                         Property("FontName", "string", "DejaVu Sans") + Property("FontCharSet", "integer", "384") +
                         Property("FontItalicStyle", "integer", "1") + Property("FontBoldStyle", "integer", "1") +
                         Property("FontUnderLine", "integer", "1") + Property("FontStruckOut", "integer", "1") +
                         Property("FontSize", "integer", "14") + Property("FontColor", "integer", "1122867") +
                         "</psf:Property>" + Property("IDPrintCustomName", "string", "Accounts &lt;dept&gt;") +
                         Property("BackgroudColor", "integer", "16772829") + "</psf:Property>",
                     data});

    // FontItalicStyle is missing right after FontCharSet, so font reading stops there. The bold
    // flag and size 30 that follow are ignored, while IDPrintCustomName, which sits outside
    // FontSettings, is still read.
    HeaderFooterRecord stopped;
    stopped.fontName = "Serif";
    stopped.charSet = 0;
    stopped.customIdText = "X";
    cases.push_back({"AMissingFontMemberEndsTheFontReading",
                     "<psf:Property name=\"drv:PageHeaderFooterData\"><psf:Property name=\"drv:FontSettings\">" +
                         Property("FontName", "string", "Serif") + Property("FontCharSet", "integer", "0") +
                         Property("FontBoldStyle", "integer", "1") + Property("FontSize", "integer", "30") +
                         "</psf:Property>" + Property("IDPrintCustomName", "string", "X") + "</psf:Property>",
                     stopped});
    // A member outside the drv:PageHeaderFooterData property is not read at all.
    cases.push_back({"MembersCountOnlyWithTheDataProperty", Property("IDPrintCustomName", "string", "X"),
                     HeaderFooterRecord{}});
    return cases;
}

class ReadPageHeaderFooterTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadPageHeaderFooterTest, FillsTheRecord)
{
    auto dom = LoadDom(TicketText(GetParam().body));
    CTicketDocument document("PrintTicket", kPrivateKeywordNamespace, dom.Get());
    HeaderFooterRecord record;
    EXPECT_EQ(S_OK, ReadPageHeaderFooter(document, &record));
    const HeaderFooterRecord& expected = GetParam().expected;
    // The whole-record comparison decides the test; the field-by-field checks after it only make
    // the failure output show which field differs.
    EXPECT_TRUE(record == expected);
    EXPECT_EQ(expected.dateFormat, record.dateFormat);
    EXPECT_EQ(expected.dateStringFormat, record.dateStringFormat);
    EXPECT_EQ(expected.timeDataFormat, record.timeDataFormat);
    EXPECT_EQ(expected.fontName, record.fontName);
    EXPECT_EQ(expected.customIdText, record.customIdText);
    EXPECT_EQ(expected.fontSize, record.fontSize);
}

INSTANTIATE_TEST_SUITE_P(Tickets, ReadPageHeaderFooterTest, testing::ValuesIn(ReadCases()),
                         [](const testing::TestParamInfo<ReadCase>& row) { return std::string(row.param.name); });

} // namespace
