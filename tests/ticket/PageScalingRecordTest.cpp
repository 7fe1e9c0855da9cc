// The scaling record read from tickets and written back, the neutral form above all.
#include <gtest/gtest.h>

#include "tests/ticket/TicketFixtures.h"
#include "tickets/PageScalingRecord.h"

namespace {

// Google Test uses the returned text as the test name, so every case name must be unique and made
// only of letters, digits and underscores.
template <class Row>
std::string RowName(const testing::TestParamInfo<Row>& row)
{
    return row.param.name;
}

// Builds a psk-named scored property holding an xsd:integer value; Integer("OffsetWidth", 0)
// yields a psk:OffsetWidth property whose value text is 0.
std::string Integer(const std::string& name, int value)
{
    return "<psf:ScoredProperty name=\"psk:" + name + "\"><psf:Value xsi:type=\"xsd:integer\">" +
           std::to_string(value) + "</psf:Value></psf:ScoredProperty>";
}

// Builds a drv-named plain property with an xsd value of the given type, used both inside
// drv:PageScalingData and on its own.
std::string DataProperty(const std::string& name, const std::string& type, const std::string& value)
{
    return "<psf:Property name=\"drv:" + name + "\"><psf:Value xsi:type=\"xsd:" + type + "\">" + value +
           "</psf:Value></psf:Property>";
}

struct ReadCase {
    const char* name;
    std::string body;
    PageScalingRecord expected;
};

// The write tests take cases [1] (custom square) and [2] (fit to paper) by index, so inserting a
// case ahead of them changes what those tests start from.
std::vector<ReadCase> ReadCases()
{
    std::vector<ReadCase> cases;
    cases.push_back({"NothingKeepsTheDefaults", "", PageScalingRecord{}});

    PageScalingRecord square;
    square.mode = ScalingMode::CustomSquare;
    square.scale = 50;
    square.offsetWidth = 0;
    square.offsetHeight = -1000;
    square.alignment = ScalingAlignment::TopLeft;
    // The scale comes through the ParameterRef to psk:PageScalingScale and is resolved from the
    // ParameterInit holding 50, while the alignment is read from the nested ScaleOffsetAlignment
    // feature.
    cases.push_back({"CustomSquareWithItsParameters",
                     "<psf:Feature name=\"psk:PageScaling\"><psf:Option name=\"psk:CustomSquare\">"
                     "<psf:ScoredProperty name=\"psk:Scale\"><psf:ParameterRef name=\"psk:PageScalingScale\"/></psf:ScoredProperty>" +
                         Integer("OffsetWidth", 0) + Integer("OffsetHeight", -1000) +
                         "</psf:Option><psf:Feature name=\"psk:ScaleOffsetAlignment\"><psf:Option name=\"psk:TopLeft\"/>"
                         "</psf:Feature></psf:Feature><psf:ParameterInit name=\"psk:PageScalingScale\">"
                         "<psf:Value xsi:type=\"xsd:integer\">50</psf:Value></psf:ParameterInit>",
                     square});

    PageScalingRecord toA5;
    toA5.mode = ScalingMode::FitToPaper;
    toA5.fitPaper.mediaName = "ISOA5";
    toA5.fitPaper.width = 148000;
    toA5.fitPaper.height = 210000;
    // The media name is the option name without its psk prefix, and the width and height come from
    // the two integer scored properties inside that option.
    cases.push_back({"FitToPaperWithItsPaper",
                     "<psf:Feature name=\"psk:PageScaling\"><psf:Option name=\"drv:FitToPaper\"/>"
                     "<psf:Feature name=\"drv:FitMediaSize\"><psf:Option name=\"psk:ISOA5\">" +
                         Integer("FitMediaSizeWidth", 148000) + Integer("FitMediaSizeHeight", 210000) +
                         "</psf:Option></psf:Feature></psf:Feature>",
                     toA5});

    PageScalingRecord halfPaper;
    halfPaper.mode = ScalingMode::FitToPaper;
    // With the height missing, the mode is still FitToPaper but the paper stays at its defaults: a
    // paper is taken whole or not at all.
    cases.push_back({"APaperWithoutItsSizeIsNotTaken",
                     "<psf:Feature name=\"psk:PageScaling\"><psf:Option name=\"drv:FitToPaper\"/>"
                     "<psf:Feature name=\"drv:FitMediaSize\"><psf:Option name=\"psk:ISOA5\">" +
                         Integer("FitMediaSizeWidth", 148000) + "</psf:Option></psf:Feature></psf:Feature>",
                     halfPaper});

    // Because the option is unknown, the Scale of 50 inside it is ignored too and the whole record
    // keeps its defaults.
    cases.push_back({"AnUnknownOptionReadsAsNone",
                     "<psf:Feature name=\"psk:PageScaling\"><psf:Option name=\"psk:ShrinkToFit\">" + Integer("Scale", 50) +
                         "</psf:Option></psf:Feature>",
                     PageScalingRecord{}});

    // The string "On" sets each flag to true, and the integer value 300 becomes the custom paper
    // template.
    PageScalingRecord flags;
    flags.scalePrintableArea = true;
    flags.correctFixedPageSize = true;
    flags.customPaperTemplate = 300;
    cases.push_back({"PrivateScalingData",
                     "<psf:Property name=\"drv:PageScalingData\">" + DataProperty("ScalePrintableArea", "string", "On") +
                         DataProperty("CorrectFixedPageSize", "string", "On") +
                         DataProperty("FitToCustomPaperTemp", "integer", "300") + "</psf:Property>",
                     flags});
    // The same property at top level, outside drv:PageScalingData, is not read as a flag.
    cases.push_back({"FlagsCountOnlyInsidePageScalingData", DataProperty("CorrectFixedPageSize", "string", "On"),
                     PageScalingRecord{}});
    return cases;
}

class ReadPageScalingTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadPageScalingTest, FillsTheRecord)
{
    auto dom = LoadDom(TicketText(GetParam().body));
    CTicketDocument document("PrintTicket", kPrivateKeywordNamespace, dom.Get());
    PageScalingRecord record;
    EXPECT_EQ(S_OK, ReadPageScaling(document, &record));
    // The mode and media name are also compared on their own, because the == check alone reports
    // no detail about which field differs.
    EXPECT_TRUE(record == GetParam().expected);
    EXPECT_EQ(static_cast<int>(GetParam().expected.mode), static_cast<int>(record.mode));
    EXPECT_EQ(GetParam().expected.fitPaper.mediaName, record.fitPaper.mediaName);
}

INSTANTIATE_TEST_SUITE_P(Tickets, ReadPageScalingTest, testing::ValuesIn(ReadCases()),
                         RowName<ReadCase>);

class WritePageScalingTest : public TicketTest {};

TEST_F(WritePageScalingTest, TheNeutralFormReplacesWhatTheTicketAskedFor)
{
    // Starts from the custom-square ticket plus a ScalePrintableArea flag, so the write must
    // remove both the old feature and the old private data.
    auto dom = LoadDom(TicketText(ReadCases()[1].body + "<psf:Property name=\"drv:PageScalingData\">" +
                                  DataProperty("ScalePrintableArea", "string", "On") + "</psf:Property>"));
    CTicketDocument document("PrintTicket", kPrivateKeywordNamespace, dom.Get());
    ASSERT_EQ(S_OK, WritePageScaling(document, PageScalingRecord{}));

    std::string text;
    ASSERT_EQ(S_OK, dom->Save(&text));
    // A default record is written out in full: option None, Center alignment, a Letter fit paper
    // of 215900 by 279400, CorrectFixedPageSize Off and template 256.
    for (const char* expected :
         {"<psf:Feature name=\"psk:PageScaling\"><psf:Option name=\"psk:None\"/>",
          "<psf:Feature name=\"psk:ScaleOffsetAlignment\"><psf:Option name=\"psk:Center\"/></psf:Feature>",
          "<psf:Feature name=\"drv:FitMediaSize\"><psf:Option name=\"psk:NorthAmericaLetter\">",
          ">215900<", ">279400<", "name=\"drv:CorrectFixedPageSize\"", ">Off<", "name=\"drv:FitToCustomPaperTemp\"",
          ">256<"}) {
        EXPECT_NE(std::string::npos, text.find(expected)) << expected << "\n" << text;
    }
    EXPECT_EQ(std::string::npos, text.find("PageScalingScale")) << "the parameter goes with its feature";
    // The old drv:PageScalingData is rewritten without this flag, so none of its earlier children
    // survive.
    EXPECT_EQ(std::string::npos, text.find("ScalePrintableArea")) << "not written";
    EXPECT_EQ(std::string::npos, text.find("CustomSquare"));

    PageScalingRecord reread;
    EXPECT_EQ(S_OK, ReadPageScaling(document, &reread));
    // The neutral values just written must read back as exactly the default record.
    EXPECT_TRUE(reread == PageScalingRecord{});
}

TEST_F(WritePageScalingTest, FitToPaperIsWrittenAsThePrivateOption)
{
    auto dom = LoadDom(TicketText(""));
    CTicketDocument document("PrintTicket", kPrivateKeywordNamespace, dom.Get());
    // Starts from the A5 fit-to-paper record and changes the alignment, flag and template, so
    // every field the writer handles has a non-default value for the round trip.
    PageScalingRecord record = ReadCases()[2].expected;
    record.alignment = ScalingAlignment::BottomRight;
    record.correctFixedPageSize = true;
    record.customPaperTemplate = 12;
    ASSERT_EQ(S_OK, WritePageScaling(document, record));

    PageScalingRecord reread;
    ASSERT_EQ(S_OK, ReadPageScaling(document, &reread));
    EXPECT_TRUE(reread == record);
}

TEST_F(WritePageScalingTest, AModeOrAlignmentOutOfRangeChangesNothing)
{
    const std::string original = TicketText(ReadCases()[1].body);
    // In each pair at least one of mode or alignment is outside its enum. A fresh DOM per pair
    // keeps one attempt from affecting the next.
    for (const auto& [mode, alignment] : {std::pair{7u, 3u}, std::pair{0u, 9u}}) {
        auto dom = LoadDom(original);
        CTicketDocument document("PrintTicket", kPrivateKeywordNamespace, dom.Get());
        PageScalingRecord record;
        record.mode = static_cast<ScalingMode>(mode);
        record.alignment = static_cast<ScalingAlignment>(alignment);
        EXPECT_EQ(E_INVALIDARG, WritePageScaling(document, record));
        PageScalingRecord reread;
        EXPECT_EQ(S_OK, ReadPageScaling(document, &reread));
        // The ticket still reads as the custom square it started as, which shows that the rejected
        // write removed nothing.
        EXPECT_EQ(ScalingMode::CustomSquare, reread.mode);
    }
}

} // namespace
