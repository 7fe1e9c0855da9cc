#pragma once
// xpschain options: the job options a printer offers, like lpoptions -l, or as JSON.
#include "host/cli/CommandLine.h"

// Exit status: 0 listed, 2 the printer cannot be found.
int RunOptionsCommand(const OptionsListRequest& request);
