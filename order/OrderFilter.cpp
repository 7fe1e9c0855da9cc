/*
 * Carries a print job through the order filter, one handler per part type. The sequence's job
 * ticket sets the first order settings and the job-scope DivideCondition. Each document's ticket
 * can replace those settings until a booklet starts. Outside a booklet, pages go straight to the
 * consumer. In a booklet, pages are held and flushed when the page DivideCondition changes, when a
 * set of sheets is full, or at the end of the parts. The handlers share settings, heldPages and
 * two flags, so the parts must arrive in order: sequence, documents, then pages.
 */
#include "order/OrderFilter.h"

HRESULT COrderFilter::OnFixedDocumentSequence(IFixedDocumentSequence* sequence)
{
    if (!sequence)
        return E_POINTER;
    if (!consumer)
        return ResultNotAvailable;
    // The job-scope DivideCondition is recorded here so that the first page ticket is compared
    // against the job's, not against nothing.
    HRESULT hr = ticketStore.UpdateJobTicket(sequence);
    CXmlDocument* ticket = nullptr;
    if (SUCCEEDED(hr))
        hr = ticketStore.GetScopeTicket(TicketScope::Job, &ticket);
    if (SUCCEEDED(hr))
        hr = divideTracker.DivideConditionChanged(ticket, TicketScope::Job);
    if (SUCCEEDED(hr))
        hr = ReadOrderSettings(ticket, privateNamespace, &settings);
    // On any failure above, the sequence is not sent and the error is returned.
    return FAILED(hr) ? hr : consumer->SendFixedDocumentSequence(sequence);
}

HRESULT COrderFilter::OnFixedDocument(IFixedDocument* document)
{
    if (!document)
        return E_POINTER;
    if (!consumer)
        return ResultNotAvailable;
    // Cleared for each document so that the first inheriting page reads this document's ticket,
    // not the previous one's.
    inheritedTicketRead = false;
    HRESULT hr = ticketStore.UpdateDocumentTicket(document);
    CXmlDocument* ticket = nullptr;
    if (SUCCEEDED(hr))
        hr = ticketStore.GetScopeTicket(TicketScope::Document, &ticket);
    // Outside a booklet nothing is held, so there is nothing to send before the settings change.
    if (SUCCEEDED(hr) && settings.orderMode != OrderMode::Booklet)
        hr = ReadOrderSettings(ticket, privateNamespace, &settings);
    // Once forwardDocuments is cleared, a later document returns success without being sent, and
    // its pages still join the held booklet.
    if (FAILED(hr) || !forwardDocuments)
        return hr;
    hr = consumer->SendFixedDocument(document);
    // Only the document that opens a booklet is sent; forwarding stops after it.
    if (settings.orderMode == OrderMode::Booklet)
        forwardDocuments = false;
    return hr;
}

HRESULT COrderFilter::OnFixedPage(IFixedPage* page)
{
    if (!page)
        return E_POINTER;
    if (!consumer)
        return ResultNotAvailable;
    if (settings.orderMode != OrderMode::Booklet)
        return consumer->SendFixedPage(page);
    HRESULT hr = ticketStore.UpdatePageTicket(page);
    if (FAILED(hr))
        return hr;
    // A page without a ticket of its own has the document's, as the page before it had: the same
    // DivideCondition. Reading it once per document is what keeps a long booklet fast.
    const bool inherited = !ticketStore.PageTicketFromPart();
    bool divideChanged = false;
    // The ticket is read for every page with its own ticket, and for only the first inheriting
    // page of each document.
    if (!inherited || !inheritedTicketRead) {
        CXmlDocument* ticket = nullptr;
        hr = ticketStore.GetScopeTicket(TicketScope::Page, &ticket);
        if (FAILED(hr))
            return hr;
        hr = divideTracker.DivideConditionChanged(ticket, TicketScope::Page);
        divideChanged = divideTracker.Changed();
        // Set only on success, so a failed read is tried again on the next inheriting page.
        inheritedTicketRead = inherited && SUCCEEDED(hr);
    }
    const std::size_t held = heldPages.size();
    // Four pages per sheet: sheetsPerSet 5 gives 20. A value of 0 or less gives 0, which turns set
    // splitting off.
    const std::size_t pagesPerSet = settings.sheetsPerSet > 0 ? 4 * static_cast<std::size_t>(settings.sheetsPerSet) : 0;
    const bool inSets = settings.divideIntoSets == BookletMethod::DivideIntoSets;
    // The check runs before the page is held. With 20 pages per set, the 21st page flushes pages
    // 1–20 and then starts the next set. held != 0 keeps an empty flush from running on the first
    // page.
    if (divideChanged || (inSets && held != 0 && pagesPerSet != 0 && held % pagesPerSet == 0))
        hr = FlushHeldPages();
    try {
        heldPages.emplace_back(page);
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    return hr;
}

HRESULT COrderFilter::OnEndOfParts()
{
    // Without a consumer this returns ResultNotAvailable. With nothing held, or in pass-through
    // mode, it returns S_OK.
    return FlushHeldPages();
}
