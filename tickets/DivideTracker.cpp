/*
 * Tracks, page by page, whether a ticket's DivideCondition text differs from the last page's; only
 * page tickets are read, and Reset starts a new job.
 */
#include "tickets/DivideTracker.h"

#include "platform/com/XDException.h"
#include "tickets/JobInfoRecord.h"

HRESULT CDivideTracker::DivideConditionChanged(CXmlDocument* ticket, TicketScope scope)
{
    changed_ = false;
    if (scope != TicketScope::Page)
        return S_OK;
    if (!ticket)
        return E_POINTER;
    JobInfoRecord record;
    const HRESULT hr = GuardResult([&] {
        const CTicketDocument document("PrintTicket", privateNamespace_, ticket);
        return ReadJobInfo(document, &record);
    });
    if (SUCCEEDED(hr))
        Observe(record.divideCondition);
    seen_ = true;
    return hr;
}

void CDivideTracker::Observe(const std::string& condition)
{
    // A first page never counts as changed: "A" then "B" sets changed_, "A" then "A" clears it.
    changed_ = seen_ && previous_ != condition;
    previous_ = condition;
    seen_ = true;
}

void CDivideTracker::Reset()
{
    changed_ = seen_ = false;
    previous_.reset();
}
