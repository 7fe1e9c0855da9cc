#pragma once
// The job options of a CUPS job, as the job option mapping (host/options) takes them: the queue's
// PPD defaults that an administrator changed, then the options CUPS gives the filter. CUPS adds
// options of its own (job-uuid, time-at-creation, finishings...) that are no job settings: those
// the mapping does not know are set aside, not refused.
#include <string>
#include <utility>
#include <vector>

#include "host/options/JobOptions.h"
#include "platform/printticket/PrinterDescription.h"

struct CupsJobOptions {
    std::vector<joboptions::JobOption> options;  // for JobOptionsToTicket, in order (the last wins)
    std::vector<std::string> ignored;            // names of options the mapping does not know
};

// ppdDefaults: "*DefaultX: Y" of the PPD's options; given: the filter's option text, parsed.
// PPD keywords that CUPS fills from its own options become those options: PageSize is media,
// Duplex is sides; PageRegion follows PageSize and is left out. A PPD default equal to the
// printer's own default is left out, so that it does not hold against the job's options (a
// booklet asks for short-edge two-sided printing unless sides is given).
CupsJobOptions SelectCupsJobOptions(const std::vector<std::pair<std::string, std::string>>& ppdDefaults,
                                    const std::vector<std::pair<std::string, std::string>>& given,
                                    const printschema::PrinterDescription& printer);
