#pragma once
// A booklet leaves the chain one turned page a sheet side, for a printer that puts two on a side
// itself; a PDF goes to printers that know nothing of the job's tickets, so for a PDF the layout
// filter puts the two pages on the side, in folding order (8|1, 2|7, 6|3, 4|5 for eight pages).
#include <string>

#include "host/runner/PipelineRunner.h"

// When the job request makes a booklet (its settings over the package's job ticket over the
// user's, as the layout filter reconciles booklet and duplex) and asks for no N-up of its own,
// the N-up feature with two pages a sheet joins request->jobOptionsXml. False with *error when the
// package or a ticket cannot be read; the chain then says the same in its own words.
bool AskBookletSides(JobRequest* request, std::string* error);
