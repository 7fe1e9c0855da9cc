#pragma once
// Where a booklet or a sheet run ends because the pages change their DivideCondition (the
// driver's way of cutting one job into sections): the text of the page before, compared page by
// page. The layout and order filters both follow it.
#include <optional>
#include <string>
#include <string_view>

#include "framework/PrintTicketStore.h"

class CDivideTracker {
public:
    explicit CDivideTracker(std::string_view privateNamespace) : privateNamespace_(privateNamespace) {}

    // Reads a page ticket's DivideCondition and tells, through Changed, whether it differs from the
    // page before's (see Observe). Job and document tickets only clear the flag. A ticket whose job
    // information cannot be read changes nothing but counts as a page, and gives its failure.
    HRESULT DivideConditionChanged(CXmlDocument* ticket, TicketScope scope);
    // A page's DivideCondition, read by the caller: Changed tells whether it differs from the page
    // before's (exactly, case and all; a text against none differs); never at the first page.
    void Observe(const std::string& condition);
    // A page known to carry the ticket of the page before: no change.
    void Unchanged() { changed_ = false; }
    bool Changed() const { return changed_; }
    // Back to the start of a job.
    void Reset();

private:
    std::string privateNamespace_;
    bool changed_ = false;
    bool seen_ = false;
    std::optional<std::string> previous_;
};
