#pragma once
// xpschain preview: the chain up to the finisher, and the sheets it would print drawn as a picture.
#include "host/cli/CommandLine.h"

// options.output is the picture. Exit status as for print; 2 also for --stop-after.
int RunPreviewCommand(const PrintOptions& options);
