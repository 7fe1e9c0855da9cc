/*
 * Checks WritePpd, which turns a printer description into a PPD for a CUPS queue. The PPD has the
 * papers, margins, duplex modes and job options, the filter lines and the chain's printer name.
 * The first test checks exact lines of a small printer. It then reads the PPD back with
 * ReadPpdSettings to close the loop. The second test writes each shipped printer and checks its
 * papers and options, and that every UI block is opened, closed and given a default.
 */
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "integration/cups/PpdSettings.h"
#include "integration/cups/PpdWriter.h"

namespace {

// The whole file as bytes; a missing file gives an empty string.
std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Parses a printer description; on failure the error is reported and the pointer is null.
std::shared_ptr<const printschema::PrinterDescription> Describe(const std::string& text)
{
    std::string error;
    auto printer = printschema::ReadPrinterDescription(text, &error);
    EXPECT_TRUE(printer) << error;
    return printer;
}

// Printer-wide margins, A5 as the default with zero margins of its own, a custom size bounded by
// parameters, and a duplex with no short edge.
constexpr char kSmallPrinter[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<PrinterDescription xmlns="http://schemas.xpschain.org/printing/2026/printer-description"
    xmlns:psk="http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords"
    name="Small &quot;Q&quot; Printer" version="1">
  <ImageableMargins left="5000" top="4000" right="3000" bottom="2000"/>
  <Feature name="psk:PageMediaSize" displayName="Paper size">
    <Option name="psk:NorthAmericaLetter" displayName="Letter">
      <ScoredProperty name="psk:MediaSizeWidth" integer="215900"/>
      <ScoredProperty name="psk:MediaSizeHeight" integer="279400"/>
    </Option>
    <Option name="psk:ISOA5" default="true">
      <ImageableMargins left="0" top="0" right="0" bottom="0"/>
      <ScoredProperty name="psk:MediaSizeWidth" integer="148000"/>
      <ScoredProperty name="psk:MediaSizeHeight" integer="210000"/>
    </Option>
    <Option name="psk:CustomMediaSize">
      <ScoredProperty name="psk:MediaSizeWidth" parameter="psk:PageMediaSizeMediaSizeWidth"/>
      <ScoredProperty name="psk:MediaSizeHeight" parameter="psk:PageMediaSizeMediaSizeHeight"/>
    </Option>
  </Feature>
  <Parameter name="psk:PageMediaSizeMediaSizeWidth" type="integer" default="210000" min="98000" max="216000" unit="microns"/>
  <Parameter name="psk:PageMediaSizeMediaSizeHeight" type="integer" default="297000" min="98000" max="356000" unit="microns"/>
  <Feature name="psk:JobDuplexAllDocumentsContiguously">
    <Option name="psk:OneSided"/>
    <Option name="psk:TwoSidedLongEdge" displayName="Long edge"/>
  </Feature>
</PrinterDescription>)";

TEST(PpdWriterTest, PapersDuplexFilterAndPrinter)
{
    const auto printer = Describe(kSmallPrinter);
    ASSERT_TRUE(printer);
    // The second argument is what the PPD's xpschainPrinter line names; the third is a version.
    const std::string ppd = WritePpd(*printer, "small", "1.2.0");
    // The double quotes of the printer's name become '?' in the NickName. Both XPS document types
    // go to the device type through the xpschain filter at cost 0.
    for (const char* line : {
             "*PPD-Adobe: \"4.3\"\n",
             "*NickName: \"xpschain Small ?Q? Printer\"\n",
             "*ColorDevice: False\n",
             "*cupsFilter2: \"application/vnd.ms-xpsdocument application/vnd.xpschain-device 0 xpschain\"\n",
             "*cupsFilter2: \"application/oxps application/vnd.xpschain-device 0 xpschain\"\n",
             // Papers by the names of the media option, which CUPS knows too.
             "*DefaultPageSize: A5\n",
             "*PageSize Letter/Letter: \"\"\n",
             "*PageRegion A5/A5: \"\"\n",
             // Letter: the printer's margins, left 5 mm, bottom 2 mm, right 3 mm, top 4 mm.
             "*ImageableArea Letter/Letter: \"14.17 5.67 603.50 780.66\"\n",
             "*ImageableArea A5/A5: \"0.00 0.00 419.53 595.28\"\n",
             "*PaperDimension Letter/Letter: \"612.00 792.00\"\n",
             "*DefaultDuplex: None\n",
             "*Duplex None/Off: \"\"\n",
             "*Duplex DuplexNoTumble/Long edge: \"\"\n",
         })
        EXPECT_NE(ppd.find(line), std::string::npos) << line << "\n" << ppd;
    // CustomMediaSize has no fixed width and height, so it is left out of the PageSize list.
    EXPECT_EQ(ppd.find("CustomMediaSize"), std::string::npos) << "a paper of no fixed size is not offered";
    EXPECT_EQ(ppd.find("DuplexTumble/"), std::string::npos) << "the printer offers no short-edge turn";
    // What the filter reads back from the PPD.
    const PpdSettings settings = ReadPpdSettings(ppd);
    EXPECT_EQ(settings.printer, "small");
    const std::vector<std::pair<std::string, std::string>> defaults = {
        {"PageSize", "A5"}, {"PageRegion", "A5"}, {"Duplex", "None"}};
    EXPECT_EQ(settings.defaults, defaults);
    // The description has no N-up feature, so no number-up option is written.
    EXPECT_EQ(ppd.find("number-up"), std::string::npos) << "the printer has no N-up";
}

TEST(PpdWriterTest, EveryShippedPrinterGivesAPpdOfItsPapers)
{
    for (const char* name : {"default", "office-a4-laser"}) {
        // The shipped descriptions are read from the source tree, under the directory the build
        // gives as XPSCHAIN_SOURCE_DIR.
        const auto printer = Describe(ReadText(std::string(XPSCHAIN_SOURCE_DIR) + "/examples/printers/" + name + ".xml"));
        ASSERT_TRUE(printer) << name;
        const std::string ppd = WritePpd(*printer, name, "1.2.0");
        EXPECT_NE(ppd.find("*DefaultPageSize: A4\n"), std::string::npos) << name;
        EXPECT_NE(ppd.find("*PaperDimension A4/"), std::string::npos) << name;
        // The job options by their own names, defaults as the printer has them.
        EXPECT_NE(ppd.find("*OpenUI *number-up/Pages per sheet: PickOne\n"), std::string::npos) << name;
        EXPECT_NE(ppd.find("*Defaultnumber-up: 1\n*number-up 1/1: \"\"\n*number-up 2/2: \"\"\n*number-up 4/4: \"\"\n"),
                  std::string::npos) << name;
        // Papers, sides, trays and manual duplex are left to the PageSize, Duplex and other
        // blocks, with no UI block of their own.
        for (const char* elsewhere : {"*OpenUI *media", "*OpenUI *sides", "*OpenUI *media-source", "*OpenUI *manual-duplex"})
            EXPECT_EQ(ppd.find(elsewhere), std::string::npos) << elsewhere;
        EXPECT_NE(ppd.find(std::string("*xpschainPrinter: \"") + name + "\""), std::string::npos) << name;
        // Orientations by their names; the model named once.
        EXPECT_NE(ppd.find("*Defaultorientation-requested: portrait\n*orientation-requested portrait/portrait: \"\"\n"
                           "*orientation-requested landscape/landscape: \"\"\n"),
                  std::string::npos) << name;
        // The NickName adds the "xpschain" prefix only once, even when the model's name already
        // has the word.
        EXPECT_EQ(ppd.find("xpschain xpschain"), std::string::npos) << name;
        EXPECT_NE(ppd.find(std::string("*NickName: \"") + (name == std::string("default") ? "xpschain Default Printer"
                                                                                         : "xpschain Office A4 Laser") + "\"\n"),
                  std::string::npos) << name;
        // Every option opened is closed, and each has a default.
        std::size_t open = 0;
        // Each "*OpenUI *" starts one option; the name begins 9 characters on and ends at its '/'
        // or ':'.
        for (std::size_t at = ppd.find("*OpenUI *"); at != std::string::npos; at = ppd.find("*OpenUI *", at + 1)) {
            ++open;
            const std::string option = ppd.substr(at + 9, ppd.find_first_of("/:", at + 9) - at - 9);
            EXPECT_NE(ppd.find("*CloseUI: *" + option + "\n"), std::string::npos) << option;
            EXPECT_NE(ppd.find("*Default" + option + ": "), std::string::npos) << option;
        }
        // Every shipped printer has at least two options, such as the paper size and number-up.
        EXPECT_GE(open, 2u) << name;
    }
}

} // namespace
