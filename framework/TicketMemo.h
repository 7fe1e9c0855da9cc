#pragma once
// What a filter read from a ticket, kept for the parts after it whose tickets read the same: most
// pages of a job carry a copy of their document's ticket, and reading a filter's settings from a
// ticket is dozens of queries. The key is the ticket's whole text, so that no edit, by whichever
// filter, can hand out settings read from another ticket. Lives in the filter object.
#include <optional>
#include <string>
#include <utility>

#include "platform/xml/XmlDocument.h"

template <class Settings>
class CTicketMemo {
public:
    // The settings kept for a ticket with the same text as ticket, or null. A ticket that cannot
    // be written out is never matched, and Keep then keeps nothing.
    const Settings* Find(const CXmlDocument& ticket)
    {
        askedValid_ = SUCCEEDED(ticket.Save(&askedText_));
        return askedValid_ && kept_ && askedText_ == keptText_ ? &*kept_ : nullptr;
    }

    // Keeps settings as read from the ticket of the last Find.
    void Keep(Settings settings)
    {
        if (!askedValid_) {
            kept_.reset();
            return;
        }
        keptText_.swap(askedText_);
        kept_ = std::move(settings);
        askedValid_ = false;
    }

private:
    std::string askedText_;
    bool askedValid_ = false;
    std::string keptText_;
    std::optional<Settings> kept_;
};
