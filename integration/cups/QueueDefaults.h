#pragma once
// The defaults a CUPS queue puts into every job. CUPS adds the queue's defaults (lpadmin -o
// NAME-default=VALUE, the user's lpoptions) to a job's options before the filters see them, so
// the options a filter gets mix the user's choices for this job with the queue's defaults; only
// the scheduler can tell them apart.
#include <string>
#include <utility>
#include <vector>

using CupsOptionList = std::vector<std::pair<std::string, std::string>>;

// The queue's default options as the scheduler gives them (lpoptions -p QUEUE), asked of the
// scheduler named in CUPS's environment; empty when it does not answer.
CupsOptionList QueueDefaultOptions(const std::string& queue);

// Splits given into the options that only repeat a queue default (same name, same value; the
// user may have typed it, but then it asks for nothing the queue would not do) and the job's own.
// The Duplex that CUPS adds for a default sides counts as a default as well.
void SeparateQueueDefaults(const CupsOptionList& given, const CupsOptionList& queueDefaults, CupsOptionList* defaults,
                           CupsOptionList* own);
