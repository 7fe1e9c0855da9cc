// The layout settings records: what each reader takes from a ticket (and what it leaves alone),
// what the writers put back, and the reconciliation of duplex and booklet.
#include <gtest/gtest.h>

#include "tests/ticket/TicketFixtures.h"
#include "tickets/BindingSettings.h"
#include "tickets/DuplexSettings.h"
#include "tickets/InputBinSettings.h"
#include "tickets/MirrorSettings.h"
#include "tickets/NUpSettings.h"
#include "tickets/PosterSettings.h"
#include "tickets/ReconcileDuplexAndBooklet.h"

namespace {

class LayoutSettingsTest : public TicketTest {};

// The records by the codes of their fields, as the tables below give them.
NUpSettings NUp(int state, int pages, int direction, int border, int mode)
{
    // Casts the integers to the enums in field order; the tables below give each field by its
    // underlying code.
    return {static_cast<FeatureState>(state), pages, static_cast<PresentationDirection>(direction),
            static_cast<BorderLine>(border), mode};
}
DuplexSettings Duplex(int state, int kind, int mode, int firstPaper, int subMode)
{
    return {static_cast<FeatureState>(state), static_cast<DuplexKind>(kind), static_cast<DuplexMode>(mode), firstPaper,
            static_cast<DuplexMode>(subMode)};
}
BindingSettings Binding(int state, int kind, int gutter = 0, int gutterControl = 0, int unit = 0, int reserved = 0,
                        int dependOnDuplex = 1, int optionControl = 1, int method = 0, int sheetsPerSet = 10)
{
    return {static_cast<FeatureState>(state), static_cast<BindingKind>(kind), gutter, static_cast<OffOn>(gutterControl),
            static_cast<BindingUnit>(unit), reserved, dependOnDuplex, static_cast<OffOn>(optionControl),
            static_cast<BookletMethod>(method), sheetsPerSet};
}
PosterSettings Poster(int sheetsPerPage, int hideFlag, int cutOutLine)
{
    return {sheetsPerPage, static_cast<std::uint8_t>(hideFlag), static_cast<OffOn>(cutOutLine)};
}
MirrorSettings Mirror(int mirror, int reverse) { return {static_cast<MirrorImage>(mirror), static_cast<OffOn>(reverse)}; }

// Reads record from a ticket with body.
template <class Record, class Reader>
Record ReadFrom(const std::string& body, Reader reader, Record record = {})
{
    auto dom = LoadDom(TicketText(body));
    CTicketDocument document("PrintTicket", kPrivateKeywordNamespace, dom.Get());
    // The reader must return S_OK for every body, and the record is returned whatever it holds.
    EXPECT_EQ(reader(document, &record), S_OK) << body;
    return record;
}

std::string NUpFeature(const std::string& feature, const std::string& pages, const std::string& direction)
{
    // The option has no name. PagesPerSheet and the nested PresentationDirection are added only
    // when given, while BorderLine BreakLine is always present.
    std::string body = "<psf:Feature name=\"psk:" + feature + "\"><psf:Option>";
    if (!pages.empty())
        body += "<psf:ScoredProperty name=\"psk:PagesPerSheet\"><psf:Value xsi:type=\"xsd:integer\">" + pages +
                "</psf:Value></psf:ScoredProperty>";
    body += "</psf:Option>";
    if (!direction.empty())
        body += "<psf:Feature name=\"psk:PresentationDirection\"><psf:Option name=\"psk:" + direction + "\"/></psf:Feature>";
    body += "<psf:Feature name=\"drv:BorderLine\"><psf:Option name=\"drv:BreakLine\"/></psf:Feature></psf:Feature>";
    return body;
}

// The state is 0 only when PagesPerSheet is positive and a direction feature exists. A count of
// zero or less reads as 1 pages with state -1. A missing direction keeps the count but gives state
// -1. An unknown direction keeps state 0 with direction code 0. BottomLeft is code 3, and
// BreakLine gives border 2. The DocumentNUp feature is not read, so that row expects NUp(-1, 0, 0,
// 1, 0).
TEST_F(LayoutSettingsTest, NUpCountsAsFoundOnlyWithAPositiveCountAndADirection)
{
    struct Row {
        const char* name;
        std::string body;
        NUpSettings expected;
    };
    const Row rows[] = {
        {"four up", NUpFeature("JobNUpAllDocumentsContiguously", "4", "BottomLeft"), NUp(0, 4, 3, 2, 0)},
        {"zero reads as one, absent", NUpFeature("JobNUpAllDocumentsContiguously", "0", "BottomLeft"), NUp(-1, 1, 0, 2, 0)},
        {"negative reads as one", NUpFeature("JobNUpAllDocumentsContiguously", "-3", "RightBottom"), NUp(-1, 1, 0, 2, 0)},
        {"no direction keeps the count", NUpFeature("JobNUpAllDocumentsContiguously", "9", ""), NUp(-1, 9, 0, 2, 0)},
        {"unknown direction", NUpFeature("JobNUpAllDocumentsContiguously", "2", "Diagonal"), NUp(0, 2, 0, 2, 0)},
        {"document feature ignored", NUpFeature("DocumentNUp", "4", "BottomLeft"), NUp(-1, 0, 0, 1, 0)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ReadFrom<NUpSettings>(row.body, ReadNUpSettings), row.expected) << row.name;
}

std::string DuplexFeature(const std::string& feature, const std::string& option, const std::string& mode)
{
    // The DuplexMode ScoredProperty is added only when a mode is given.
    std::string body = "<psf:Feature name=\"psk:" + feature + "\"><psf:Option name=\"psk:" + option + "\">";
    if (!mode.empty())
        body += "<psf:ScoredProperty name=\"psk:DuplexMode\"><psf:Value xsi:type=\"xsd:string\">" + mode +
                "</psf:Value></psf:ScoredProperty>";
    return body + "</psf:Option></psf:Feature>";
}

// The kind comes from the option and the mode together: OneSided is 0, short edge is 1, short edge
// with Manual is 2, long edge alone or with Automatic is 3, and long edge with Manual is 4. Mode
// codes are Automatic 1 and Manual 2. An unknown mode such as "Sometimes" keeps kind 3 with mode
// 0. The data property maps DuplexPrintFirstPaper to firstPaper 1 and the Manual sub-mode to
// subMode 2. DocumentDuplex is not read.
TEST_F(LayoutSettingsTest, DuplexKindFollowsOptionAndMode)
{
    struct Row {
        std::string body;
        DuplexSettings expected;
    };
    const std::string data = "<psf:Property name=\"drv:JobDuplexData\"><psf:Property name=\"drv:TraySeparationMode\">"
                             "<psf:Value xsi:type=\"xsd:string\">DuplexPrintFirstPaper</psf:Value></psf:Property>"
                             "<psf:Property name=\"drv:DuplexModeSubData\"><psf:Value xsi:type=\"xsd:string\">Manual"
                             "</psf:Value></psf:Property></psf:Property>";
    const Row rows[] = {
        {DuplexFeature("JobDuplexAllDocumentsContiguously", "OneSided", ""), Duplex(0, 0, 0, 0, 0)},
        {DuplexFeature("JobDuplexAllDocumentsContiguously", "TwoSidedShortEdge", ""), Duplex(0, 1, 0, 0, 0)},
        {DuplexFeature("JobDuplexAllDocumentsContiguously", "TwoSidedShortEdge", "Manual"), Duplex(0, 2, 2, 0, 0)},
        {DuplexFeature("JobDuplexAllDocumentsContiguously", "TwoSidedLongEdge", "Automatic"), Duplex(0, 3, 1, 0, 0)},
        {DuplexFeature("JobDuplexAllDocumentsContiguously", "TwoSidedLongEdge", "Manual"), Duplex(0, 4, 2, 0, 0)},
        {DuplexFeature("JobDuplexAllDocumentsContiguously", "TwoSidedLongEdge", "Sometimes"), Duplex(0, 3, 0, 0, 0)},
        {DuplexFeature("DocumentDuplex", "TwoSidedLongEdge", ""), Duplex(-1, 0, 0, 0, 0)},
        {DuplexFeature("JobDuplexAllDocumentsContiguously", "TwoSidedLongEdge", "") + data, Duplex(0, 3, 0, 1, 2)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ReadFrom<DuplexSettings>(row.body, ReadDuplexSettings), row.expected) << row.body;
}

std::string BindingFeature(const std::string& option, const std::string& depend, const std::string& unit)
{
    // The gutter is reached through a ParameterRef to the ParameterInit of 2540.
    // BindingOptionControl Off gives optionControl 0, DivideIntoSets gives method 1, and
    // JobBindBookletDivideSheets gives sheetsPerSet 4.
    return "<psf:Feature name=\"psk:JobBindAllDocuments\"><psf:Property name=\"drv:BindingOptionControl\">"
           "<psf:Value xsi:type=\"xsd:string\">Off</psf:Value></psf:Property><psf:Option name=\"" + option + "\">"
           "<psf:ScoredProperty name=\"psk:BindingGutter\"><psf:ParameterRef name=\"psk:JobBindAllDocumentsGutter\"/>"
           "</psf:ScoredProperty><psf:ScoredProperty name=\"drv:DependOnDuplex\"><psf:Value xsi:type=\"xsd:string\">" +
           depend + "</psf:Value></psf:ScoredProperty></psf:Option><psf:Feature name=\"drv:BindingUnit\"><psf:Option name=\"drv:" +
           unit + "\"/></psf:Feature><psf:Feature name=\"drv:BookletPrintingMethod\"><psf:Option name=\"drv:DivideIntoSets\"/>"
           "</psf:Feature></psf:Feature><psf:ParameterInit name=\"psk:JobBindAllDocumentsGutter\"><psf:Value xsi:type=\"xsd:integer\">"
           "2540</psf:Value></psf:ParameterInit><psf:ParameterInit name=\"drv:JobBindBookletDivideSheets\">"
           "<psf:Value xsi:type=\"xsd:integer\">4</psf:Value></psf:ParameterInit>";
}

// DependOnDuplex becomes 0 only for the exact text "False"; lowercase "false" leaves it at 1.
// Booklet is kind 4 and BindTop is kind 3; unit microns is 0 and inches is 1. An empty body gives
// a default record.
TEST_F(LayoutSettingsTest, BindingReadsGutterInMicronsAndDependOnDuplexUnlessFalse)
{
    struct Row {
        std::string body;
        BindingSettings expected;
    };
    const Row rows[] = {
        {BindingFeature("psk:Booklet", "True", "microns"), Binding(0, 4, 2540, 0, 0, 0, 1, 0, 1, 4)},
        {BindingFeature("psk:BindTop", "false", "inches"), Binding(0, 3, 2540, 0, 1, 0, 1, 0, 1, 4)},
        {BindingFeature("psk:BindTop", "False", "inches"), Binding(0, 3, 2540, 0, 1, 0, 0, 0, 1, 4)},
        // An unknown option keeps the kind and reads no gutter.
        {BindingFeature("psk:Stapled", "False", "microns"), Binding(0, 1, 0, 0, 0, 0, 1, 0, 1, 4)},
        {"", {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ReadFrom<BindingSettings>(row.body, ReadBindingSettings), row.expected) << row.body;
}

TEST_F(LayoutSettingsTest, InputBinsFallBackWhenThePrefixDoesNotMatchTheRow)
{
    struct Row {
        std::string body;
        std::int32_t first, second, invalid;
    };
    // Writes the first bin as psk:PageInputBin and the second as drv:JobInput2ndBin.
    const auto bins = [](const std::string& first, const std::string& second) {
        return "<psf:Feature name=\"psk:PageInputBin\"><psf:Option name=\"" + first +
               "\"/></psf:Feature><psf:Feature name=\"drv:JobInput2ndBin\"><psf:Option name=\"" + second + "\"/></psf:Feature>";
    };
    const std::string invalid = "<psf:Property name=\"drv:PageInputBinData\"><psf:Property name=\"drv:SecondBinData\">"
                                "<psf:Value xsi:type=\"xsd:string\">InvalidSecondBinData</psf:Value></psf:Property></psf:Property>";
    // A name matches a table row only with that row's prefix. drv:Tray1 and drv:Tray3 give 2 and
    // 4, but psk:Tray1 and psk:Tray3 fall back to 0 and 1, as unknown names do. psk:Manual and
    // drv:MPTray match rows 10 and 11, and InvalidSecondBinData sets invalidSecondBin to 1.
    const Row rows[] = {
        {bins("drv:Tray1", "drv:Tray3"), 2, 4, 0},
        {bins("psk:Tray1", "psk:Tray3"), 0, 1, 0},
        {bins("psk:Manual", "drv:MPTray") + invalid, 10, 11, 1},
        {bins("psk:Nowhere", "drv:Nowhere"), 0, 1, 0},
    };
    for (const Row& row : rows) {
        const InputBinSettings read = ReadFrom<InputBinSettings>(row.body, ReadInputBinSettings);
        EXPECT_EQ(static_cast<std::int32_t>(read.bin[0]), row.first) << row.body;
        EXPECT_EQ(static_cast<std::int32_t>(read.bin[1]), row.second) << row.body;
        // The first bin's name must be the table entry at the bin's index.
        EXPECT_EQ(read.name[0], kInputBinTable[row.first].name);
        EXPECT_EQ(read.invalidSecondBin, row.invalid);
    }
}

TEST_F(LayoutSettingsTest, MirrorAndPosterReadTheirOptions)
{
    const std::string mirror = "<psf:Feature name=\"psk:PageMirrorImage\"><psf:Option name=\"psk:MirrorImageHeight\"/></psf:Feature>";
    // MirrorImageHeight is mirror code 1, and drv:On for the reverse image gives 1.
    EXPECT_EQ(ReadFrom<MirrorSettings>(mirror + "<psf:Feature name=\"drv:PageReverseImage\"><psf:Option name=\"drv:On\"/></psf:Feature>",
                                       ReadMirrorSettings),
              (Mirror(1, 1)));
    // A reverse image option with the keyword prefix is not the driver's.
    EXPECT_EQ(ReadFrom<MirrorSettings>(mirror + "<psf:Feature name=\"drv:PageReverseImage\"><psf:Option name=\"psk:On\"/></psf:Feature>",
                                       ReadMirrorSettings),
              (Mirror(1, 0)));
    const std::string poster = "<psf:Feature name=\"psk:PagePoster\"><psf:Option><psf:ScoredProperty name=\"psk:SheetsPerPage\">"
                               "<psf:Value xsi:type=\"xsd:integer\">%</psf:Value></psf:ScoredProperty></psf:Option>"
                               "<psf:Feature name=\"drv:PagePrintCutOutLine\"><psf:Option name=\"drv:On\"/></psf:Feature></psf:Feature>"
                               "<psf:Property name=\"drv:PagePosterData\"><psf:Property name=\"drv:HideFlag\">"
                               "<psf:Value xsi:type=\"xsd:integer\">258</psf:Value></psf:Property></psf:Property>";
    // Puts the sheet count in place of the one % in the poster template.
    auto with = [&](const char* sheets) {
        std::string body = poster;
        body.replace(body.find('%'), 1, sheets);
        return body;
    };
    // HideFlag 258 is stored as 2, the low byte of 0x102. A negative count reads as 0. A body with
    // no poster clears a seeded Poster(4, 0, 0) to all zeros, so the reader resets fields rather
    // than leaving them alone.
    EXPECT_EQ(ReadFrom<PosterSettings>(with("9"), ReadPosterSettings), (Poster(9, 2, 1)));
    EXPECT_EQ(ReadFrom<PosterSettings>(with("-2"), ReadPosterSettings, Poster(4, 0, 0)), (Poster(0, 2, 1)));
    EXPECT_EQ(ReadFrom<PosterSettings>("", ReadPosterSettings, Poster(4, 0, 0)), (Poster(0, 0, 0)));
    // The printer's Off option has no sheet count: no poster, whatever the record held.
    EXPECT_EQ(ReadFrom<PosterSettings>("<psf:Feature name=\"psk:PagePoster\"><psf:Option name=\"drv:Off\"/></psf:Feature>",
                                       ReadPosterSettings, Poster(4, 0, 0)),
              (Poster(0, 0, 0)));
}

// Writes with writer into an empty ticket, then reads the record back from it.
template <class Record, class Writer, class Reader>
Record RoundTrip(const Record& written, Writer writer, Reader reader, std::string* text = nullptr)
{
    // Each call writes into a fresh empty ticket, and the saved text is produced only when the
    // caller asks for it.
    auto dom = LoadDom(TicketText(""));
    CTicketDocument document("PrintTicket", kPrivateKeywordNamespace, dom.Get());
    EXPECT_EQ(writer(document, written), S_OK);
    if (text) {
        EXPECT_EQ(dom->Save(text), S_OK);
    }
    Record read;
    EXPECT_EQ(reader(document, &read), S_OK);
    return read;
}

TEST_F(LayoutSettingsTest, WritersWriteWhatTheReadersReadBack)
{
    // Each written record must come back equal, including the booklet kind 4 next to kind 5, and
    // invalidSecondBin for the bins.
    EXPECT_EQ(RoundTrip(NUp(0, 4, 1, 2, 0), WriteNUpSettings, ReadNUpSettings), (NUp(0, 4, 1, 2, 0)));
    EXPECT_EQ(RoundTrip(Duplex(0, 4, 2, 1, 1), WriteDuplexSettings, ReadDuplexSettings), (Duplex(0, 4, 2, 1, 1)));
    EXPECT_EQ(RoundTrip(Binding(0, 5, 5000, 1, 1, 0, 0, 0, 1, 7), WriteBindingSettings, ReadBindingSettings),
              (Binding(0, 5, 5000, 1, 1, 0, 0, 0, 1, 7)));
    EXPECT_EQ(RoundTrip(Binding(0, 4, 5000, 1, 1, 0, 0, 0, 1, 7), WriteBindingSettings, ReadBindingSettings),
              (Binding(0, 4, 5000, 1, 1, 0, 0, 0, 1, 7)));
    EXPECT_EQ(RoundTrip(Mirror(0, 1), WriteMirrorSettings, ReadMirrorSettings), (Mirror(0, 1)));
    InputBinSettings bins;
    bins.Choose(0, InputBin::Tray2);
    bins.Choose(1, InputBin::Manual);
    bins.invalidSecondBin = 1;
    EXPECT_EQ(RoundTrip(bins, WriteInputBinSettings, ReadInputBinSettings), bins);
    std::string text;
    // With a page count of 0 the writer adds no NUp feature at all.
    RoundTrip(NUp(0, 0, 1, 2, 0), WriteNUpSettings, ReadNUpSettings, &text);
    EXPECT_EQ(text.find("JobNUpAllDocumentsContiguously"), std::string::npos) << "no pages, no feature";
}

// Duplex kind 5, duplex state 2, binding kind 6 and binding unit 2 are each refused with
// E_INVALIDARG. The saved text is compared before and after byte for byte, so even a partial write
// would be caught.
TEST_F(LayoutSettingsTest, WritersRefuseOutOfRangeRecordsBeforeTouchingTheTicket)
{
    auto dom = LoadDom(TicketText(DuplexFeature("JobDuplexAllDocumentsContiguously", "TwoSidedLongEdge", "")));
    std::string before;
    ASSERT_EQ(dom->Save(&before), S_OK);
    CTicketDocument document("PrintTicket", kPrivateKeywordNamespace, dom.Get());
    EXPECT_EQ(WriteDuplexSettings(document, Duplex(0, 5, 0, 0, 0)), E_INVALIDARG);
    EXPECT_EQ(WriteDuplexSettings(document, Duplex(2, 1, 0, 0, 0)), E_INVALIDARG);
    EXPECT_EQ(WriteBindingSettings(document, Binding(0, 6)), E_INVALIDARG);
    BindingSettings badUnit;
    badUnit.unit = static_cast<BindingUnit>(2);
    EXPECT_EQ(WriteBindingSettings(document, badUnit), E_INVALIDARG);
    std::string after;
    ASSERT_EQ(dom->Save(&after), S_OK);
    EXPECT_EQ(after, before);
}

TEST_F(LayoutSettingsTest, BookletAndDuplexAreReconciled)
{
    struct Row {
        const char* name;
        DuplexSettings duplex;
        BindingSettings binding;
        DuplexSettings duplexAfter;
        std::int32_t kindAfter;
        bool duplexChanged, bindingChanged;
    };
    // A booklet with gutterControl On, so a row can show it being turned Off when the binding
    // changes.
    BindingSettings booklet;
    booklet.featureState = FeatureState::Job;
    booklet.kind = BindingKind::Booklet;
    booklet.gutterControl = OffOn::On;
    // A booklet with one-sided or long-edge duplex keeps the duplex and changes the binding to
    // kind 1 with the gutter control Off. A booklet with no duplex record brings short-edge duplex
    // and stays a booklet. Short edge with Manual is left as it is.
    const Row rows[] = {
        {"booklet with one-sided becomes left binding", Duplex(0, 0, 0, 0, 0), booklet, Duplex(0, 0, 0, 0, 0), 1, false, true},
        {"booklet with long edge becomes left binding", Duplex(0, 4, 2, 0, 0), booklet, Duplex(0, 4, 2, 0, 0), 1, false, true},
        {"booklet without duplex brings short edge", {}, booklet, Duplex(0, 1, 0, 0, 0), 4, true, false},
        {"booklet with short edge stays", Duplex(0, 2, 2, 0, 0), booklet, Duplex(0, 2, 2, 0, 0), 4, false, false},
        {"no booklet", {}, Binding(0, 2), {}, 2, false, false},
    };
    // Each row is copied, because the reconcile changes the records in place and the table is
    // const.
    for (Row row : rows) {
        const ReconcileResult result = ReconcileDuplexAndBooklet(&row.duplex, &row.binding);
        EXPECT_EQ(row.duplex, row.duplexAfter) << row.name;
        EXPECT_EQ(static_cast<std::int32_t>(row.binding.kind), row.kindAfter) << row.name;
        EXPECT_EQ(result.duplexChanged, row.duplexChanged) << row.name;
        EXPECT_EQ(result.bindingChanged, row.bindingChanged) << row.name;
        if (row.bindingChanged) {
            EXPECT_EQ(row.binding.gutterControl, OffOn::Off) << row.name;
        }
    }
}

// Goes from a ticket with a booklet and no duplex feature through read, reconcile and write. The
// saved text must then hold TwoSidedShortEdge and the JobDuplexData property, and reading it back
// must give short edge with no mode.
TEST_F(LayoutSettingsTest, ABookletWithoutDuplexWritesShortEdgeDuplexAndItsData)
{
    auto dom = LoadDom(TicketText(BindingFeature("psk:Booklet", "True", "microns")));
    CTicketDocument document("PrintTicket", kPrivateKeywordNamespace, dom.Get());
    BindingSettings binding;
    DuplexSettings duplex;
    ASSERT_EQ(ReadBindingSettings(document, &binding), S_OK);
    ASSERT_EQ(ReadDuplexSettings(document, &duplex), S_OK);
    ASSERT_TRUE(ReconcileDuplexAndBooklet(&duplex, &binding).duplexChanged);
    ASSERT_EQ(WriteDuplexSettings(document, duplex), S_OK);
    std::string text;
    ASSERT_EQ(dom->Save(&text), S_OK);
    EXPECT_NE(text.find("name=\"psk:TwoSidedShortEdge\""), std::string::npos) << text;
    EXPECT_NE(text.find("<psf:Property name=\"drv:JobDuplexData\"><psf:Property name=\"drv:TraySeparationMode\">"), std::string::npos) << text;
    DuplexSettings read;
    ASSERT_EQ(ReadDuplexSettings(document, &read), S_OK);
    EXPECT_EQ(read, (Duplex(0, 1, 0, 0, 0)));
}

}  // namespace
