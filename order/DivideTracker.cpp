/*
 * Tracks DivideCondition across page tickets: each page's value is compared with previous_, and
 * seen_ keeps the first page from counting as a change.
 */
#include "order/DivideTracker.h"

#include "framework/JobInfoRecord.h"
#include "platform/com/XDException.h"

HRESULT CDivideTracker::DivideConditionChanged(CXmlDocument* ticket, TicketScope scope)
{
    // Cleared first, so Changed is false after job or document tickets and after a failed read.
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
    if (SUCCEEDED(hr)) {
        // An absent value against a text compares unequal; two absent values compare equal.
        changed_ = seen_ && previous_ != record.divideCondition;
        previous_ = std::move(record.divideCondition);
    }
    seen_ = true;
    return hr;
}
