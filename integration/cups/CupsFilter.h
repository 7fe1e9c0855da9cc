#pragma once
// The CUPS filter: one job through the chain under CUPS's calling convention. The job comes as
// the file named on the command line or on standard input; the device data goes to standard
// output; messages go to standard error as the lines CUPS reads ("ERROR: ...", "INFO: ...",
// "DEBUG: ...", "PAGE: n copies", "ATTR: name=value").
#include <string>
#include <vector>

// Exit status as CUPS reads it from a filter: 0 the job went through, 1 it failed (or was
// cancelled). The queue's PPD is read from $PPD when set.
int RunCupsFilter(const std::vector<std::string>& argv);
