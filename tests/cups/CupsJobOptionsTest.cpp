/*
 * Checks SelectCupsJobOptions, which merges a PPD's marked defaults, the queue's defaults and the
 * job's own CUPS options into the job options the mapping takes, and reports the options it cannot
 * use. Each case compares the chosen options, written as text, and the ignored names. The last
 * test sends one such choice on through JobOptionsToTicket to show the booklet's two-sided mode
 * reaches the print ticket.
 */
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "integration/cups/CupsJobOptions.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The built-in printer description, which every case checks options against; a failed read is
// reported and yields a null pointer.
std::shared_ptr<const printschema::PrinterDescription> DefaultPrinter()
{
    std::string error;
    auto printer = printschema::ReadPrinterDescription(printschema::kBuiltInPrinterDescription, &error);
    EXPECT_TRUE(printer) << error;
    return printer;
}

// Joins options as "name=value" separated by single spaces, so an empty list gives "".
std::string Text(const std::vector<joboptions::JobOption>& options)
{
    std::string text;
    for (const joboptions::JobOption& option : options)
        text += (text.empty() ? "" : " ") + option.name + "=" + option.value;
    return text;
}

// ppdDefaults, queueDefaults and given are the three sources; options is the expected text and
// ignored the names reported unused.
struct SelectCase {
    const char* what;
    Pairs ppdDefaults;
    Pairs queueDefaults;
    Pairs given;
    const char* options;
    std::vector<std::string> ignored;
};

TEST(CupsJobOptionsTest, WhatGoesToTheMapping)
{
    const auto printer = DefaultPrinter();
    ASSERT_TRUE(printer);
    // Read from the cases: PPD keywords come out as job options, with PageSize and PageRegion
    // together as one media and Duplex as sides. Defaults equal to the printer's own add nothing.
    // Changed defaults and queue defaults come before the job's options. A job's booklet drops a
    // default Duplex, and a job's sides drop a default booklet. ColorModel is dropped without
    // being reported.
    const SelectCase cases[] = {
        {"lp's options with CUPS's own",
         {},
         {},
         {{"finishings", "3"}, {"number-up", "4"}, {"sides", "two-sided-long-edge"}, {"job-uuid", "urn:uuid:1"},
          {"Duplex", "DuplexNoTumble"}},
         "number-up=4 sides=two-sided-long-edge sides=two-sided-long-edge",
         {"finishings", "job-uuid"}},
        {"PPD defaults as the printer has them hold against nothing",
         {{"PageSize", "A4"}, {"PageRegion", "A4"}, {"Duplex", "None"}, {"number-up", "1"}, {"booklet", "off"}},
         {},
         {{"booklet", "on"}},
         "booklet=on",
         {}},
        {"defaults an administrator changed come first, the job's options win",
         {{"PageSize", "A5"}, {"Duplex", "DuplexTumble"}, {"number-up", "2"}},
         {},
         {{"number-up", "4"}, {"PageSize", "Letter"}, {"PageRegion", "Letter"}},
         "media=A5 sides=two-sided-short-edge number-up=2 number-up=4 media=Letter",
         {}},
        {"PPD keywords that are no job options", {{"ColorModel", "Gray"}}, {}, {{"Resolution", "600dpi"}}, "", {"Resolution"}},
        {"a booklet the job asks for wins over a default duplex of the PPD or the queue",
         {{"Duplex", "DuplexNoTumble"}},
         {{"Duplex", "DuplexNoTumble"}, {"number-up", "1"}},
         {{"booklet", "on"}},
         "number-up=1 booklet=on",
         {}},
        {"two-sided printing the job asks for wins over a default booklet",
         {{"booklet", "on"}},
         {},
         {{"sides", "two-sided-long-edge"}},
         "sides=two-sided-long-edge",
         {}},
        {"the job's own sides and booklet are both kept (the mapping judges them)",
         {},
         {{"Duplex", "None"}},
         {{"booklet", "on"}, {"sides", "one-sided"}},
         "sides=one-sided booklet=on sides=one-sided",
         {}},
    };
    for (const SelectCase& c : cases) {
        // The printer is passed in so that defaults can be compared with the printer's own.
        const CupsJobOptions selected = SelectCupsJobOptions(c.ppdDefaults, c.queueDefaults, c.given, *printer);
        EXPECT_EQ(Text(selected.options), c.options) << c.what;
        EXPECT_EQ(selected.ignored, c.ignored) << c.what;
    }
}

TEST(CupsJobOptionsTest, ABookletOnAQueueThatDefaultsToLongEdgeIsTaken)
{
    const auto printer = DefaultPrinter();
    ASSERT_TRUE(printer);
    // Both the PPD and the queue default to long-edge duplex, yet the booklet the job asks for
    // must still print.
    const CupsJobOptions selected = SelectCupsJobOptions({{"Duplex", "DuplexNoTumble"}}, {{"Duplex", "DuplexNoTumble"}}, {{"booklet", "on"}}, *printer);
    std::string ticket, error;
    EXPECT_TRUE(joboptions::JobOptionsToTicket(selected.options, *printer, &ticket, &error)) << error;
    // The booklet's two-sided mode shows in the ticket as a short-edge turn, not the long edge of
    // the defaults.
    EXPECT_NE(ticket.find("TwoSidedShortEdge"), std::string::npos) << ticket;
}

} // namespace
