#pragma once
// The job options of a CUPS job, as the job option mapping (host/options) takes them: the queue's
// PPD defaults that an administrator changed and the queue's defaults that CUPS adds to every job,
// then the options of the job itself, which win. CUPS adds options of its own (job-uuid,
// time-at-creation, finishings...) that are no job settings: those the mapping does not know are
// set aside, not refused.
#include <string>
#include <utility>
#include <vector>

#include "host/options/JobOptions.h"
#include "platform/printticket/PrinterDescription.h"

struct CupsJobOptions {
    std::vector<joboptions::JobOption> options;  // for JobOptionsToTicket, in order (the last wins)
    std::vector<std::string> ignored;            // names of options the mapping does not know
};

// ppdDefaults: "*DefaultX: Y" of the PPD's options; queueDefaults: the options CUPS gave that only
// repeat the queue's defaults; own: the job's own options. PPD keywords that CUPS fills from its
// own options become those options: PageSize is media, Duplex is sides; PageRegion follows
// PageSize and is left out. A PPD default equal to the printer's own default is left out. A
// default never holds against the job's own choice: a booklet the job asks for drops a default
// one-sided or long-edge printing (a booklet is printed on both sides, turned on the short edge),
// and two-sided printing the job asks for drops a default booklet.
CupsJobOptions SelectCupsJobOptions(const std::vector<std::pair<std::string, std::string>>& ppdDefaults,
                                    const std::vector<std::pair<std::string, std::string>>& queueDefaults,
                                    const std::vector<std::pair<std::string, std::string>>& own,
                                    const printschema::PrinterDescription& printer);
