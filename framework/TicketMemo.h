#pragma once
// What a filter read from a ticket, kept for the parts after it that carry the same ticket: most
// pages of a job carry their document's, which the ticket store then keeps from page to page, and
// reading a filter's settings from a ticket is dozens of queries. The ticket's content id is the
// key, so that no edit, by whichever filter, can hand out settings read before it. Lives in the
// filter object.
#include <cstdint>
#include <optional>
#include <utility>

#include "platform/xml/XmlDocument.h"

template <class Settings>
class CTicketMemo {
public:
    // The settings kept for the ticket as it stands, or null.
    const Settings* Find(const CXmlDocument& ticket) const
    {
        return kept_ && keptId_ == ticket.ContentId() ? &*kept_ : nullptr;
    }

    // Keeps settings as read from the ticket as it stands.
    void Keep(const CXmlDocument& ticket, Settings settings)
    {
        keptId_ = ticket.ContentId();
        kept_ = std::move(settings);
    }

private:
    std::uint64_t keptId_ = 0;
    std::optional<Settings> kept_;
};
