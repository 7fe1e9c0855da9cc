#pragma once
// What a job ticket asks of the sheets that come out: some pages only (xc:JobPageRanges, counted on
// the sheet sides), odd or even sides (xc:JobPageSet), the last sheet first (psk:JobPageOrder),
// copies (psk:JobCopiesAllDocuments, psk:DocumentCollate), and what shapes the sheets (two-sided
// printing, a booklet).
#include <cstdint>
#include <string>

#include "geometry/OutputPlan.h"

// The most copies a job makes, as CUPS's MaxCopies: a ticket asking for more is held to it.
inline constexpr std::int64_t kMostCopies = 9999;

struct JobOutputSettings {
    OutputRequest request;  // everything but the count of sides
    std::string ranges;     // as the ticket gives them, for messages; empty: every page
    bool booklet = false;   // copies of a booklet are whole booklets: always collated

    // Whether the chain's sides come out other than once each and in order, copies aside.
    bool ChoosesOrReorders() const;
};

// Takes into *settings what ticketXml (a PrintTicket) names and leaves the rest: read the
// printer's default ticket first, then the job's. False with *error when the ticket cannot be read
// or its page ranges are no list of pages.
bool ReadJobOutputSettings(const std::string& ticketXml, JobOutputSettings* settings, std::string* error);
