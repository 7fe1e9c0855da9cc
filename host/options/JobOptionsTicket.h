#pragma once
// The job ticket of job options for a printer known by name.
#include <string>
#include <vector>

#include "host/options/JobOptions.h"

// The job ticket delta of the job options for the printer (none: *ticketXml untouched); false
// with a one-line *error naming the option at fault.
bool JobOptionsTicket(const std::string& printerName, const std::vector<joboptions::JobOption>& options,
                      std::string* ticketXml, std::string* error);
