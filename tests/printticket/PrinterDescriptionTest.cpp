// Printer descriptions: the built-in printer, the example files, the registry and faulty files.
#include <thread>

#include <gtest/gtest.h>

#include "platform/printticket/PrinterDescription.h"
#include "tests/printticket/TicketTestSupport.h"

using namespace pttest;

namespace {

// Compares the example file byte for byte with the compiled-in description, so the two cannot
// drift apart. A missing file reads as empty and fails the comparison.
TEST(PrinterDescription, BuiltInPrinterIsTheExampleFile)
{
    EXPECT_EQ(ReadFile(XPSCHAIN_EXAMPLES_DIR "/printers/default.xml"), printschema::kBuiltInPrinterDescription);
}

TEST(PrinterDescription, ExamplePrintersRegisterUnderTheirNames)
{
    // One example file per row, with the name its registration must report and the PageMediaSize
    // option its default ticket must choose.
    struct Row {
        const char* file;
        const char* name;
        const char* defaultPaper;
    };
    for (const Row& row : {Row{"default.xml", kDefaultPrinterName, "psk:ISOA4"},
                           Row{"office-a4-laser.xml", "Office A4 Laser", "psk:ISOA4"}}) {
        std::string name;
        std::string error;
        // The error text is streamed into the assertion message, so a refused file shows why it
        // was refused.
        ASSERT_EQ(PTRegisterPrinterDescription(std::string(XPSCHAIN_EXAMPLES_DIR "/printers/") + row.file, &name, &error), S_OK)
            << error;
        EXPECT_EQ(name, row.name);
        const std::string ticket = DefaultTicket(row.name);
        // The default ticket is fetched by the reported name, so this also checks that
        // registration made the name known to the provider.
        EXPECT_EQ(XPath(ticket, "//psf:Feature[@name='psk:PageMediaSize']/psf:Option/@name"), row.defaultPaper);
    }
}

TEST(PrinterDescription, OfficeLaserLacksA3AndKeepsTheDocumentsPaper)
{
    std::string name;
    std::string error;
    ASSERT_EQ(PTRegisterPrinterDescription(XPSCHAIN_EXAMPLES_DIR "/printers/office-a4-laser.xml", &name, &error), S_OK) << error;
    // The A5 landscape example merged onto the printer's default becomes the document's ticket,
    // and the page request below is merged over it. Both merges use Merge's default job scope.
    const std::string documentTicket = Merge(name.c_str(), DefaultTicket(name.c_str()),
                                             ReadFile(XPSCHAIN_EXAMPLES_DIR "/tickets/page-isoa5-landscape.xml")).text;
    const CallResult page = Merge(name.c_str(), documentTicket,
                                  Ticket(R"(<psf:Feature name="psk:PageMediaSize"><psf:Option name="psk:ISOA3"/></psf:Feature>)"));
    // Asking for ISOA3, which this printer does not list, still succeeds; the result must keep
    // ISOA5 and Landscape from the document.
    ASSERT_EQ(page.hr, S_OK) << page.message;
    EXPECT_EQ(XPath(page.text, "//psf:Feature[@name='psk:PageMediaSize']/psf:Option/@name"), "psk:ISOA5");
    EXPECT_EQ(XPath(page.text, "//psf:Feature[@name='psk:PageOrientation']/psf:Option/@name"), "psk:Landscape");
}

TEST(PrinterDescription, ExampleTicketsMergeOntoTheDefaultPrinter)
{
    struct Row {
        const char* file;
        const char* xpath;
        const char* expected;
    };
    // A file can appear in several rows so that more than one value of its merge is checked; each
    // row merges again from the default ticket.
    for (const Row& row :
         {Row{"user-2up-duplex.xml", "//psf:Feature[@name='psk:JobNUpAllDocumentsContiguously']/psf:Option/psf:ScoredProperty/psf:Value", "2"},
          Row{"user-2up-duplex.xml", "//psf:Feature[@name='psk:JobDuplexAllDocumentsContiguously']/psf:Option/@name", "psk:TwoSidedLongEdge"},
          Row{"job-manual-duplex.xml", "//psf:Feature[@name='psk:JobDuplexAllDocumentsContiguously']/psf:Option/psf:ScoredProperty[@name='psk:DuplexMode']/psf:Value", "Manual"},
          Row{"page-isoa5-landscape.xml", "//psf:Feature[@name='psk:PageMediaSize']/psf:Option/@name", "psk:ISOA5"},
          Row{"job-booklet-gutter.xml", "//psf:ParameterInit[@name='psk:JobBindAllDocumentsGutter']/psf:Value", "10000"},
          Row{"page-watermark-header.xml", "//psf:Feature[@name='xc:PageHeaderFooter']/psf:Option/@name", "xc:On"}}) {
        // Merge opens and closes its own provider, so the rows do not affect each other.
        const CallResult merged = Merge(kDefaultPrinterName, DefaultTicket(kDefaultPrinterName),
                                        ReadFile(std::string(XPSCHAIN_EXAMPLES_DIR "/tickets/") + row.file));
        ASSERT_EQ(merged.hr, S_OK) << row.file << ": " << merged.message;
        EXPECT_EQ(XPath(merged.text, row.xpath), row.expected) << row.file;
    }
}

TEST(PrinterDescription, DefaultTicketHoldsTheFilterRecordsNeutralValues)
{
    const std::string ticket = DefaultTicket(kDefaultPrinterName);
    EXPECT_EQ(XPath(ticket, "//psf:Property[@name='xc:JobInfoData']/psf:Property[@name='xc:CodePage']/psf:Value"), "1252");
    EXPECT_EQ(XPath(ticket, "//psf:ParameterInit[@name='xc:JobBindBookletDivideSheets']/psf:Value"), "5");
    EXPECT_EQ(XPath(ticket, "//psf:ParameterInit[@name='psk:JobCopiesAllDocuments']/psf:Value"), "1");
    EXPECT_EQ(XPath(ticket, "//psf:Feature[@name='psk:PageResolution']/psf:Option/psf:ScoredProperty[@name='psk:ResolutionX']/psf:Value"), "600");
    // XPath cannot tell an empty value from a missing node, since both give "".
    EXPECT_EQ(XPath(ticket, "//psf:ParameterInit[@name='xc:JobPageRanges']/psf:Value"), "");
    // Counts only top-level features; adding a feature to the built-in description or removing one
    // changes this number.
    EXPECT_EQ(XPath(ticket, "count(/psf:PrintTicket/psf:Feature)"), "18");
}

TEST(PrinterDescription, UnknownPrinterIsRefused)
{
    HPTPROVIDER provider = nullptr;
    // A refused open must leave the handle null, not half set.
    EXPECT_EQ(PTOpenProvider("No Such Printer", 1, &provider), HRESULT_FROM_WIN32(ERROR_INVALID_PRINTER_NAME));
    EXPECT_EQ(provider, nullptr);
    std::string ticket;
    EXPECT_EQ(PTGetDefaultPrintTicket("No Such Printer", &ticket), HRESULT_FROM_WIN32(ERROR_INVALID_PRINTER_NAME));
    // The version is checked on its own: 2 is refused with E_INVALIDARG even for a known printer.
    EXPECT_EQ(PTOpenProvider(kDefaultPrinterName, 2, &provider), E_INVALIDARG);
}

// The name becomes the gtest parameter name, so it must be a valid identifier; inMessage is a
// substring the error must contain.
struct FaultyCase {
    const char* name;
    const char* body;        // inside PrinterDescription
    const char* inMessage;
};

class FaultyDescriptions : public ::testing::TestWithParam<FaultyCase> {};

TEST_P(FaultyDescriptions, AreRefusedWithTheLine)
{
    // The root declares only the psk prefix, so any other prefix in a body is undeclared; the
    // closing tag goes on its own line after the body.
    const std::string text = std::string(R"(<PrinterDescription xmlns="http://schemas.xpschain.org/printing/2026/printer-description"
  xmlns:psk="http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords" name="Faulty" version="1">
)") + GetParam().body + "\n</PrinterDescription>";
    std::string name;
    std::string error;
    EXPECT_EQ(PTRegisterPrinterDescriptionXml(text, &name, &error), HRESULT_FROM_WIN32(ERROR_INVALID_DATA));
    // Every refusal must point at a line in the text as well as carry the case's own words.
    EXPECT_NE(error.find("line "), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().inMessage), std::string::npos) << error;
}

// Each body breaks a single rule; the lambda names every instantiated test after its row.
INSTANTIATE_TEST_SUITE_P(
    Table, FaultyDescriptions,
    ::testing::Values(
        FaultyCase{"FeatureWithoutOption", R"(<Feature name="psk:PageOrientation"/>)", "has no option"},
        FaultyCase{"UnknownParameter",
                   R"(<Feature name="psk:PageMediaSize"><Option name="psk:CustomMediaSize"><ScoredProperty name="psk:MediaSizeWidth" parameter="psk:Nowhere"/></Option></Feature>)",
                   "psk:Nowhere"},
        FaultyCase{"DefaultOutOfRange", R"(<Parameter name="psk:JobCopiesAllDocuments" type="integer" default="0" min="1" max="9"/>)",
                   "between min and max"},
        FaultyCase{"UndeclaredPrefix", R"(<Feature name="nope:Thing"><Option name="nope:A"/></Feature>)", "undeclared prefix"},
        FaultyCase{"TwoDefaults", R"(<Feature name="psk:PageOrientation"><Option name="psk:Portrait" default="true"/><Option name="psk:Landscape" default="true"/></Feature>)",
                   "one default"},
        FaultyCase{"UnnamedOptionWithoutValue", R"(<Feature name="psk:JobNUpAllDocumentsContiguously"><Option/></Feature>)",
                   "unnamed option"},
        FaultyCase{"TypoInAnElement", R"(<Featrue name="psk:PageOrientation"/>)", "Featrue"}),
    [](const ::testing::TestParamInfo<FaultyCase>& row) { return std::string(row.param.name); });

// The fault of such a printer shows when it is registered, not on the first page printed.
TEST(PrinterDescription, AnUnusableDefaultTicketIsRefused)
{
    // Builds 10000 features with distinct names, each with the single option xc:On, under the xc
    // prefix declared on the root.
    std::string features;
    for (int i = 0; i < 10000; ++i)
        features += "<Feature name=\"xc:Setting" + std::to_string(i) + "\"><Option name=\"xc:On\"/></Feature>\n";
    const std::string text = R"(<PrinterDescription xmlns="http://schemas.xpschain.org/printing/2026/printer-description"
  xmlns:xc="http://schemas.xpschain.org/printing/2026/keywords" name="Too Private" version="1">
)" + features + "</PrinterDescription>";
    std::string name;
    std::string error;
    EXPECT_EQ(PTRegisterPrinterDescriptionXml(text, &name, &error), HRESULT_FROM_WIN32(ERROR_INVALID_DATA));
    EXPECT_NE(error.find("device mode"), std::string::npos) << error;
    std::string ticket;
    // A refused description leaves no printer behind: its default ticket is refused as for an
    // unknown name.
    EXPECT_EQ(PTGetDefaultPrintTicket("Too Private", &ticket), HRESULT_FROM_WIN32(ERROR_INVALID_PRINTER_NAME));
}

TEST(PrinterDescription, MissingFileIsReportedByName)
{
    std::string error;
    // The name pointer may be null; the error must name the path that was asked for.
    EXPECT_EQ(PTRegisterPrinterDescription("/nonexistent/printer.xml", nullptr, &error), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_NE(error.find("/nonexistent/printer.xml"), std::string::npos) << error;
}

TEST(PrinterDescription, ProvidersOpenWhileOtherThreadsRegister)
{
    std::vector<std::thread> threads;
    // Four threads register fifty times each, every thread under its own name, while also opening
    // and closing the default printer in between. Opens of a printer that is being registered
    // again and of one that never changes must both succeed throughout. The lambda captures t by
    // value, so each thread keeps its own index.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) {
                const std::string name = "Concurrent Printer " + std::to_string(t);
                const std::string text = std::string(R"(<PrinterDescription xmlns="http://schemas.xpschain.org/printing/2026/printer-description"
                    xmlns:psk="http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords" version="1" name=")") +
                                         name + R"("><Feature name="psk:PageOrientation"><Option name="psk:Portrait"/></Feature></PrinterDescription>)";
                // Both out-pointers are null here, so registration must accept calls that want
                // neither the name nor the error.
                EXPECT_EQ(PTRegisterPrinterDescriptionXml(text, nullptr, nullptr), S_OK);
                HPTPROVIDER provider = nullptr;
                EXPECT_EQ(PTOpenProvider(name.c_str(), 1, &provider), S_OK);
                EXPECT_EQ(PTCloseProvider(provider), S_OK);
                EXPECT_EQ(PTOpenProvider(kDefaultPrinterName, 1, &provider), S_OK);
                EXPECT_EQ(PTCloseProvider(provider), S_OK);
            }
        });
    // Joins every thread before the test ends, so no thread still runs when the test's checks
    // finish.
    for (std::thread& thread : threads)
        thread.join();
}

} // namespace
