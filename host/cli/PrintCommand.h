#pragma once
// xpschain print: one job through the chain, with its exit status.
#include "host/cli/CommandLine.h"
#include "host/runner/PipelineRunner.h"

// Exit status: 0 the job went through, 1 it failed, 2 the options are unusable, 128+N it was
// interrupted by signal N. Messages and progress go to standard error.
int RunPrintCommand(const PrintOptions& options);

// The progress line's text: "1500 of 2000 pages read, 0 written; orderfilter holds pages back".
std::string ProgressText(const JobProgress& progress);
