#pragma once
// What every file xpschain writes must not be: one of the files the job reads (the job, its
// tickets, the pipeline configuration, the printer description), or anything but a regular file
// (the output is renamed into place at the end, which would put a regular file where a
// directory, a device or a pipe was).
#include <string>

#include "host/cli/CommandLine.h"

// Why name cannot take the output ("is the job itself", "is a directory; name a file"); empty
// when it can.
std::string RefusedOutput(const PrintOptions& options, const std::string& name);
