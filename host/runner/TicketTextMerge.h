#pragma once
// Merging two tickets held as text with a printer's provider: the user's ticket over the printer's
// defaults, and a part's ticket when the host looks for why a filter failed on it.
#include <string>

#include "platform/com/ComPtr.h"
#include "platform/com/Stream.h"
#include "platform/printticket/PrintTicketProvider.h"

// Merges delta over base (job scope) and validates the result; *merged receives it, positioned at
// its start. On failure *reason holds the provider's words (may be empty).
HRESULT MergeTicketText(HPTPROVIDER provider, const std::string& base, const std::string& delta, ComPtr<IStream>* merged,
                        std::string* reason);
