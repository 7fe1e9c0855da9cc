#pragma once
// Why a part's own print ticket would stop a filter, for the message of a job that failed on that
// part: a filter reports only an HRESULT, while the user needs the ticket's name and the reason.
// The ticket is judged as the filters use it: merged over the printer's default ticket and
// turned into a device mode.
#include <string>

#include "platform/com/Unknown.h"
#include "platform/pipeline/XpsParts.h"

// "its print ticket /Metadata/Job_PT.xml is not a valid PrintTicket: line 2, ..." for a
// FixedDocumentSequence, FixedDocument or FixedPage whose ticket printerName's provider refuses;
// empty when the part has no ticket or its ticket is sound.
std::string PartTicketFault(IUnknown* part, const std::string& printerName);

// The text of a ticket part, one byte beyond the largest ticket at most (the provider refuses it then).
HRESULT ReadTicketText(IPartPrintTicket* ticket, std::string* text);
