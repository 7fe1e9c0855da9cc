#pragma once
// The printer's imageable area for the paper a ticket asks for, as the printer's capabilities for
// that ticket give it. One way of asking, for every filter that places content on the paper.
#include <string>

#include "framework/ImageableSizeRecord.h"
#include "framework/PrintTicketStore.h"

// S_OK with *area filled; otherwise the failure of the capabilities or of their PageImageableSize
// (ResultNotFound when the printer does not say), *area then partly filled at most. Null store,
// ticket or area: E_POINTER.
HRESULT QueryImageableArea(CPrintTicketStore* store, const std::string& privateNamespace, CXmlDocument* ticket,
                           ImageableSizeRecord* area);

// Whether an imageable area read from the printer encloses anything: a printer that could not say
// leaves it all 0, and such an area must not be taken to clip the page away.
bool HasImageableExtent(const ImageableSizeRecord& area);
