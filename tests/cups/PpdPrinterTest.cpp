/*
 * Checks that PrinterFromPpd turns a queue's PPD into a printer description and names the file
 * when it cannot. The PPD's papers, duplex modes, input slots and resolutions become Print Schema
 * features, with the chain's own features kept alongside. MarkedDuplex reports the Duplex choice
 * after a job's options are applied. SeparateQueueDefaults splits a job's options into those that
 * only repeat the queue's defaults and those the job set itself.
 */
#include <gtest/gtest.h>

#include "integration/cups/PpdPrinter.h"
#include "integration/cups/QueueDefaults.h"
#include "tests/support/ScratchDirectory.h"

namespace {

using printschema::Keyword;

// A small PPD with three papers, one of them of no standard size, a duplex without a short-edge
// turn, two trays and two resolutions, one of them not square.
constexpr char kPpd[] = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "T.PPD"
*Manufacturer: "T"
*Product: "(T)"
*ModelName: "T"
*ShortNickName: "T"
*NickName: "T"
*OpenUI *PageSize: PickOne
*DefaultPageSize: Letter
*PageSize A4/A4: ""
*PageSize Letter/US Letter: ""
*PageSize Odd/Odd size: ""
*CloseUI: *PageSize
*ImageableArea A4: "18 36 577 806"
*ImageableArea Letter: "18 36 594 756"
*ImageableArea Odd: "0 0 300 400"
*PaperDimension A4: "595 842"
*PaperDimension Letter: "612 792"
*PaperDimension Odd: "300 400"
*OpenUI *Duplex: PickOne
*DefaultDuplex: DuplexNoTumble
*Duplex None/Off: ""
*Duplex DuplexNoTumble/Long: ""
*CloseUI: *Duplex
*OpenUI *InputSlot: PickOne
*DefaultInputSlot: Lower
*InputSlot Upper/Upper tray: ""
*InputSlot Lower/Lower tray: ""
*CloseUI: *InputSlot
*OpenUI *Resolution: PickOne
*DefaultResolution: 300dpi
*Resolution 300dpi: ""
*Resolution 600x1200dpi: ""
*CloseUI: *Resolution
)ppd";

// The local names of a feature's options, in the order the feature holds them.
std::vector<std::string> Names(const printschema::FeatureDef& feature)
{
    std::vector<std::string> names;
    for (const printschema::OptionDef& option : feature.options)
        names.push_back(option.name.local);
    return names;
}

TEST(PpdPrinterTest, ThePrinterOfAQueuesPpd)
{
    CScratchDirectory scratch;
    scratch.Write("t.ppd", kPpd);
    std::string error;
    // The second argument becomes the description's name.
    const auto printer = PrinterFromPpd(scratch.File("t.ppd"), "CUPS queue t", &error);
    ASSERT_TRUE(printer) << error;
    EXPECT_EQ(printer->name, "CUPS queue t");

    // Papers of a known size take its name; the default is the PPD's; margins from the imageable area.
    const printschema::FeatureDef* papers = printer->FindFeature(Keyword("PageMediaSize"));
    ASSERT_TRUE(papers);
    // A4 and Letter take Print Schema names, while the odd size keeps its PPD name; the order is
    // the PPD's.
    EXPECT_EQ(Names(*papers), (std::vector<std::string>{"ISOA4", "NorthAmericaLetter", "Odd"}));
    // Index 1 is Letter, the PPD's DefaultPageSize.
    EXPECT_EQ(papers->defaultOption, 1u);
    // Margins are in microns, one point being 25400/72 microns, so 18 pt gives 6350 and 36 pt
    // gives 12700.
    const printschema::Margins a4 = *papers->options[0].margins;
    EXPECT_NEAR(a4.left, 6350, 1);    // 18 pt
    EXPECT_NEAR(a4.bottom, 12700, 1); // 36 pt
    EXPECT_NEAR(a4.right, 6350, 1);   // 595 - 577
    EXPECT_NEAR(a4.top, 12700, 1);    // 842 - 806
    // The PPD offers no custom page size, so no width parameter is made.
    EXPECT_FALSE(printer->FindParameter(Keyword("PageMediaSizeMediaSizeWidth"))) << "no custom size";

    const printschema::FeatureDef* duplex = printer->FindFeature(Keyword("JobDuplexAllDocumentsContiguously"));
    ASSERT_TRUE(duplex);
    // None and DuplexNoTumble map to OneSided and TwoSidedLongEdge; with no DuplexTumble there is
    // no short edge.
    EXPECT_EQ(Names(*duplex), (std::vector<std::string>{"OneSided", "TwoSidedLongEdge"}));
    EXPECT_EQ(duplex->options[duplex->defaultOption].name.local, "TwoSidedLongEdge");

    const printschema::FeatureDef* bins = printer->FindFeature(Keyword("PageInputBin"));
    ASSERT_TRUE(bins);
    EXPECT_EQ(Names(*bins), (std::vector<std::string>{"Upper", "Lower"}));
    // Lower is the PPD's DefaultInputSlot.
    EXPECT_EQ(bins->defaultOption, 1u);
    const printschema::FeatureDef* resolutions = printer->FindFeature(Keyword("PageResolution"));
    ASSERT_TRUE(resolutions);
    // 300dpi means 300 by 300, and 600x1200dpi keeps both values.
    EXPECT_EQ(Names(*resolutions), (std::vector<std::string>{"Resolution300x300", "Resolution600x1200"}));
    EXPECT_TRUE(printer->FindFeature(Keyword("JobNUpAllDocumentsContiguously"))) << "the chain's own features stay";

    // What CUPS's later filters mark: the job's sides over the PPD's default.
    EXPECT_EQ(MarkedDuplex(scratch.File("t.ppd"), {}), "DuplexNoTumble");
    EXPECT_EQ(MarkedDuplex(scratch.File("t.ppd"), {{"sides", "one-sided"}}), "None");
}

TEST(PpdPrinterTest, APpdThatCannotServeIsNamed)
{
    CScratchDirectory scratch;
    std::string noPaper = kPpd;
    // The erased span runs from the PageSize block to the Duplex block, so the imageable areas and
    // paper dimensions go as well.
    noPaper.erase(noPaper.find("*OpenUI *PageSize"), noPaper.find("*OpenUI *Duplex") - noPaper.find("*OpenUI *PageSize"));
    scratch.Write("nopaper.ppd", noPaper);
    scratch.Write("garbage.ppd", "not a PPD at all\n");
    const std::pair<const char*, const char*> cases[] = {
        {"nopaper.ppd", "names no paper"}, {"garbage.ppd", "cannot be read"}, {"missing.ppd", "cannot be read"}};
    for (const auto& [name, said] : cases) {
        std::string error;
        EXPECT_FALSE(PrinterFromPpd(scratch.File(name), "q", &error)) << name;
        EXPECT_NE(error.find(scratch.File(name)), std::string::npos) << error;
        EXPECT_NE(error.find(said), std::string::npos) << error;
    }
}

TEST(QueueDefaultsTest, OptionsThatRepeatTheQueuesDefaultsAreDefaults)
{
    CupsOptionList defaults, own;
    // An option counts as a default when it matches a queue default by name and value, or when its
    // Duplex choice gives the same sides. So Duplex None matches sides=one-sided while
    // DuplexTumble does not. Media A4 differs from the queue's Letter, and booklet has no default.
    // Both lists keep the input order.
    SeparateQueueDefaults({{"booklet", "on"}, {"number-up", "1"}, {"sides", "one-sided"}, {"Duplex", "None"},
                           {"Duplex", "DuplexTumble"}, {"media", "A4"}},
                          {{"number-up", "1"}, {"sides", "one-sided"}, {"media", "Letter"}}, &defaults, &own);
    EXPECT_EQ(defaults, (CupsOptionList{{"number-up", "1"}, {"sides", "one-sided"}, {"Duplex", "None"}}));
    EXPECT_EQ(own, (CupsOptionList{{"booklet", "on"}, {"Duplex", "DuplexTumble"}, {"media", "A4"}}));
}

} // namespace
