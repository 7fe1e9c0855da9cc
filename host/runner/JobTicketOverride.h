#pragma once
// The job settings given on the command line (--job-ticket): a PrintTicket put over the package's
// own job ticket, so that it travels as the FixedDocumentSequence's ticket, as an application's
// job settings do. Everything the given ticket names wins; the rest of the package's stays.
#include <string>
#include <string_view>

#include "platform/com/ComPtr.h"
#include "platform/pipeline/XpsDocumentFlow.h"

// The whole content of a part (a ticket part, say) appended to *text.
HRESULT ReadPartText(IPartBase* part, std::string* text);

// Checks that text is a PrintTicket; false with *error saying what is wrong.
bool IsPrintTicketText(std::string_view text, std::string* error);

// given over packageTicket (empty: the package has none): each top-level feature, parameter or
// property of given replaces the package's of the same name. Failure (HRESULT_FROM_WIN32(
// ERROR_INVALID_DATA)) with *error when either is not a PrintTicket.
HRESULT MergeJobTicket(std::string_view packageTicket, std::string_view given, std::string* merged, std::string* error);

// A provider that yields source's parts, the FixedDocumentSequence with ticketXml merged over its
// own ticket. A package ticket that is not a PrintTicket ends the job at the sequence.
ComPtr<IXpsDocumentProvider> OverrideJobTicket(IXpsDocumentProvider* source, std::string ticketXml);
// The same, then the job options' ticket (empty: none) put over the result member by member, its
// properties missing there starting from defaultsXml (host/options/TicketOverlay.h); the options
// also win over what the documents' and pages' own tickets state. ticketXml may be empty.
ComPtr<IXpsDocumentProvider> OverrideJobTicket(IXpsDocumentProvider* source, std::string ticketXml, std::string optionsXml,
                                               std::string defaultsXml);
