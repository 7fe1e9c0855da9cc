#pragma once
// Where a booklet ends because the pages change their DivideCondition (the driver's way of
// cutting one job into several booklets): the text of the page before, compared page by page.
#include <optional>
#include <string>
#include <string_view>

#include "framework/PrintTicketStore.h"

class CDivideTracker {
public:
    explicit CDivideTracker(std::string_view privateNamespace) : privateNamespace_(privateNamespace) {}

    // Reads a page ticket's DivideCondition and tells, through Changed, whether it differs from the
    // page before's (exactly, case and all; a text against none differs); never at the first page.
    // Job and document tickets only clear the flag. A ticket whose job information cannot be read
    // changes nothing and gives its failure.
    HRESULT DivideConditionChanged(CXmlDocument* ticket, TicketScope scope);
    bool Changed() const { return changed_; }

private:
    std::string privateNamespace_;
    bool changed_ = false;
    bool seen_ = false;
    std::optional<std::string> previous_;
};
