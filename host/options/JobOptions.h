#pragma once
// Job options by name, as people who print from a shell give them ("number-up=4",
// "sides=two-sided-long-edge", "watermark=DRAFT"): CUPS's names and values where CUPS has the
// option, our own names for the rest. One mapping serves the xpschain command, the CUPS filter and
// the option listing: each option becomes the job ticket features the filters read, with the
// values the printer offers, and anything else is refused before a job starts.
#include <string>
#include <string_view>
#include <vector>

#include "platform/printticket/PrinterDescription.h"

namespace joboptions {

// One option as given: NAME=VALUE.
struct JobOption {
    std::string name;
    std::string value;
};

// What an option takes.
enum class OptionKind {
    kChoice,   // one of values
    kText,     // any text (a watermark's words, a header's fields or words)
    kLength,   // a length with its unit: 10mm, 0.5in, 1cm, 12pt
    kInteger,  // a whole number within range
    kColour,   // #RRGGBB or a colour name
    kFile,     // a readable file
};

// An option as the printer offers it, for listings.
struct OptionListing {
    std::string name;
    std::string label;
    OptionKind kind = OptionKind::kChoice;
    std::vector<std::string> values;  // kChoice: what the printer offers, in its order
    std::string defaultValue;         // the printer's default; empty when there is none
    std::string range;                // the other kinds: what is taken ("0mm to 203.2mm")
};

// Splits "NAME=VALUE" (the value may be empty, the name may not); a NAME alone is NAME=true, as
// lp takes a boolean. False with *error otherwise.
bool ParseJobOption(std::string_view text, JobOption* option, std::string* error);

// The option a PPD keyword stands for, as CUPS turns them into each other: PageSize (and
// PageRegion) is media, Duplex (None, DuplexNoTumble, DuplexTumble) is sides; any other option
// as it is. JobOptionsToTicket takes the PPD's names through it.
JobOption OptionOfPpdName(const JobOption& option);

// Whether name is a job option (or a PPD keyword standing for one).
bool IsJobOptionName(std::string_view name);

// Every option printer offers, in a fixed order; options whose features the printer lacks are
// left out.
std::vector<OptionListing> ListJobOptions(const printschema::PrinterDescription& printer);

// The job ticket delta (a PrintTicket of the job's settings) for options; an option given twice
// counts with its last value. It names only what the options set: ApplyOptionsTicket
// (TicketOverlay.h) puts it over a job's ticket, as the pipeline runner does with
// JobRequest::jobOptionsXml. False with a one-line *error naming the option when an option is
// unknown, its value is not one the printer offers (the message lists those it does), or two
// options ask for settings that exclude each other. Nothing is written to *ticketXml then.
bool JobOptionsToTicket(const std::vector<JobOption>& options, const printschema::PrinterDescription& printer,
                        std::string* ticketXml, std::string* error);

} // namespace joboptions
