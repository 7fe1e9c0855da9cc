#pragma once
// xpschain print: one job through the chain, with its exit status.
#include "host/cli/CommandLine.h"
#include "host/runner/PipelineRunner.h"

// Exit status: 0 the job went through, 1 it failed, 2 the options are unusable, 128+N it was
// interrupted by signal N. Messages and progress go to standard error.
int RunPrintCommand(const PrintOptions& options);

// The directory of the running program, without the trailing slash.
std::string ProgramDirectory();

// Where the printer descriptions shipped with xpschain are.
std::string ShippedPrintersDirectory();

// The job ticket delta of the job options for the printer (none: *ticketXml untouched); false
// with a one-line *error naming the option at fault.
bool JobOptionsTicket(const std::string& printerName, const std::vector<joboptions::JobOption>& options,
                      std::string* ticketXml, std::string* error);

// The progress line's text: "1500 of 2000 pages read, 0 written; orderfilter holds pages back".
std::string ProgressText(const JobProgress& progress);
