#pragma once
// Job options put over a job ticket element by element: a feature the options name keeps the
// sub-features and properties they do not name, a property keeps the members they do not name.
// That is how "--option watermark-angle=30" changes the angle of a package's own watermark and
// leaves its text alone.
#include <string>
#include <string_view>

#include "platform/com/Hresult.h"
#include "platform/printticket/TicketNode.h"

namespace joboptions {

// delta over base: features and properties matched by name are merged member by member; an
// option replaces the base's option unless both are the same (then its scored properties are
// merged); scored properties, parameter inits and values replace those of the same name; the
// rest of delta is appended.
void OverlayTicket(printschema::PsNode* base, const printschema::PsNode& delta);

// The options' ticket delta over jobTicket (empty: none). A top-level property the delta names
// that jobTicket lacks starts from the printer's default one in defaults, so that the filters,
// which read such a property member by member, find all of its members. Failure
// (HRESULT_FROM_WIN32(ERROR_INVALID_DATA)) with *error when a text is not a PrintTicket.
HRESULT ApplyOptionsTicket(std::string_view jobTicket, std::string_view delta, std::string_view defaults,
                           std::string* merged, std::string* error);

// The options' ticket delta over a document's or page's own ticket (empty: none): what that
// ticket states of the features and properties the delta names gives way to the delta (member by
// member, as above); what it does not state it inherits from the job ticket, which has the options
// already. A page's ticket always gets the delta's PageOrientation, since a page without one takes
// the orientation of its shape. *merged is partTicket unchanged when nothing changes. Failure
// (HRESULT_FROM_WIN32(ERROR_INVALID_DATA)) with *error when a text is not a PrintTicket.
HRESULT ApplyOptionsToPartTicket(std::string_view partTicket, std::string_view delta, bool page, std::string* merged,
                                 std::string* error);

} // namespace joboptions
