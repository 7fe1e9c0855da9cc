/*
 * Checks ReadPpdSettings, which reads from a PPD's text the printer name the chain should use and
 * the default choice of each option the PPD offers.
 */
#include <gtest/gtest.h>

#include "integration/cups/PpdSettings.h"

namespace {

TEST(PpdSettingsTest, PrinterAndDefaultsOfOfferedOptions)
{
    // Lines starting with "*%" are comments, and a line ending in CRLF still parses.
    const PpdSettings settings = ReadPpdSettings("*PPD-Adobe: \"4.3\"\n"
                                                 "*% *xpschainPrinter: \"commented\"\n"
                                                 "*xpschainPrinter: \"office-a4-laser\"\r\n"
                                                 "*DefaultColorSpace: Gray\n"
                                                 "*OpenUI *PageSize/Media Size: PickOne\n"
                                                 "*DefaultPageSize: ISOA4\n"
                                                 "*PageSize ISOA4/A4: \"\"\n"
                                                 "*CloseUI: *PageSize\n"
                                                 "*OpenUI *Duplex/Two-sided: PickOne\n"
                                                 "*DefaultDuplex: DuplexNoTumble\n"
                                                 "*CloseUI: *Duplex\n"
                                                 "*DefaultImageableArea: ISOA4\n");
    EXPECT_EQ(settings.printer, "office-a4-laser");
    const std::vector<std::pair<std::string, std::string>> expected = {{"PageSize", "ISOA4"},
                                                                       {"Duplex", "DuplexNoTumble"}};
    // ColorSpace and ImageableArea have Default lines but no OpenUI block, so they are left out.
    EXPECT_EQ(settings.defaults, expected) << "defaults of keywords that are no options are left out";
}

TEST(PpdSettingsTest, NoPrinterNamedIsTheBuiltInPrinter)
{
    EXPECT_TRUE(ReadPpdSettings("").printer.empty());
    // A printer line with no colon, a bare "*" and a bare ":" name no printer.
    EXPECT_TRUE(ReadPpdSettings("*xpschainPrinter \"no colon\"\n*\n:\n").printer.empty());
}

} // namespace
