/*
 * Drives the layout filter through the pipeline's part callbacks for one job. The sequence
 * callback resets all state and reads the job ticket. Each document reads its ticket and may be
 * held back under job-level N-up. Each page is read, planned, transformed and emitted, and the end
 * of parts closes and sends any composed page still open. currentTicket holds the ticket of the
 * part being handled only for the length of one callback. The processors are always visited in the
 * order binding, N-up, poster.
 */
#include "layout/LayoutEngine.h"

#include "framework/TicketDocument.h"
#include "layout/DocumentVisitor.h"
#include "layout/SequenceVisitor.h"
#include "platform/com/XDException.h"

LayoutEngine::LayoutEngine(CPrintTicketStore& store, const std::string& filterPrivateNamespace)
    : ticketStore(store), privateNamespace(filterPrivateNamespace), divideTracker(filterPrivateNamespace)
{
}

LayoutEngine::~LayoutEngine()
{
    // A job that ended in a failure may leave its composed page open: it is never sent.
    if (pageOpen)
        openPage.part.stream->Close();
}

void LayoutEngine::Reset()
{
    currentTicket = nullptr;
    savedBlankTicket = nullptr;
    currentPage = nullptr;
    outputPlan.clear();
    // The open stream of an unfinished page is closed before openPage is replaced, so it is not
    // dropped while still open.
    if (pageOpen)
        openPage.part.stream->Close();
    openPage = ComposedPage();
    pageOpen = false;
    bindingProcessor.Reset();
    nupProcessor.Reset();
    posterProcessor.Reset();
    separationCount = 0;
    separationDecided = separateTrayMode = jobFirstPaper = firstBinKnown = false;
    posterGridWarned = false;
    divideTracker.Reset();
    partNames.Reset();
    markupNamespace.clear();
    imageableAreas = CImageableAreaCache();
    inheritedReadsKnown = false;
    ownReadsKnown = false;
    sharedComposedTicket = nullptr;
    tileTicket = nullptr;
}

HRESULT LayoutEngine::VisitProcessors(LayoutVisitor& visitor, bool activeOnly)
{
    LayoutProcessor* const processors[] = {&bindingProcessor, &nupProcessor, &posterProcessor};
    // Activity is read for all three processors before any of them accepts, so a visit that
    // changes settings does not change which processors this pass reaches.
    bool active[3];
    for (int i = 0; i < 3; ++i)
        active[i] = processors[i]->IsActive();
    for (int i = 0; i < 3; ++i) {
        if (activeOnly && !active[i])
            continue;
        // The first failing processor ends the pass, and the later ones are not visited.
        const HRESULT hr = processors[i]->Accept(visitor);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT LayoutEngine::OnFixedDocumentSequence(IFixedDocumentSequence* sequence)
{
    // Reset runs before the null check, so even a null sequence clears the previous job's state.
    Reset();
    if (!sequence)
        return E_POINTER;
    if (!consumer)
        return ResultNotAvailable;
    return GuardResult([&] {
        HRESULT hr = ticketStore.UpdateJobTicket(sequence);
        CXmlDocument* ticket = nullptr;
        if (SUCCEEDED(hr))
            hr = ticketStore.GetScopeTicket(TicketScope::Job, &ticket);
        // currentTicket is set even when the lookup failed, and it is cleared again before
        // returning.
        currentTicket = ticket;
        if (SUCCEEDED(hr))
            hr = SettingsPass(TicketScope::Job, sequence);
        SequenceVisitor visitor;
        if (SUCCEEDED(hr))
            hr = VisitProcessors(visitor, true);
        if (SUCCEEDED(hr))
            hr = consumer->SendFixedDocumentSequence(sequence);
        currentTicket = nullptr;
        return hr;
    });
}

HRESULT LayoutEngine::OnFixedDocument(IFixedDocument* document)
{
    if (!document)
        return E_POINTER;
    if (!consumer)
        return ResultNotAvailable;
    return GuardResult([&] {
        // The cached page reads belong to the previous document, so pages of this one read their
        // tickets again.
        inheritedReadsKnown = false;
        ownReadsKnown = false;
        sharedComposedTicket = nullptr;
        HRESULT hr = ticketStore.UpdateDocumentTicket(document);
        // Job-level N-up with binding keeps the job's settings for every document.
        if (SUCCEEDED(hr) && !(nupProcessor.IsActive() && bindingProcessor.IsActive())) {
            CXmlDocument* ticket = nullptr;
            hr = ticketStore.GetScopeTicket(TicketScope::Document, &ticket);
            currentTicket = ticket;
        }
        if (SUCCEEDED(hr))
            hr = SettingsPass(TicketScope::Document, document);
        // The visitor fills alreadyForwarded from NoteDocument; it decides the send only when N-up
        // is active.
        DocumentVisitor visitor;
        if (SUCCEEDED(hr))
            hr = VisitProcessors(visitor, true);
        // With job-level N-up the later documents' pages continue the first document.
        if (SUCCEEDED(hr) && (!nupProcessor.IsActive() || !visitor.alreadyForwarded))
            hr = consumer->SendFixedDocument(document);
        currentTicket = nullptr;
        return hr;
    });
}

HRESULT LayoutEngine::OnFixedPage(IFixedPage* logicalPage)
{
    if (!consumer)
        return ResultNotAvailable;
    if (!logicalPage)
        return E_POINTER;
    return GuardResult([&] {
        currentPage = logicalPage;
        HRESULT hr = logicalPage->GetUri(&currentPageName);
        // A page that passes through with the settings of the page before it needs no ticket of
        // its own: the job's pages are not copied for nothing.
        ComPtr<IPartPrintTicket> own;
        // The result of GetPrintTicket is kept apart from hr: a page without a ticket, found as
        // ResultNotFound or as success with null, is not a failure.
        const HRESULT got = logicalPage->GetPrintTicket(own.Put());
        // A page passes as before only when earlier inherited reads are known, neither N-up nor
        // poster is active and no separation is counted.
        const bool passesAsBefore = (got == ResultNotFound || (SUCCEEDED(got) && !own)) && inheritedReadsKnown &&
                                    !nupProcessor.IsActive() && !posterProcessor.IsActive() && separationCount == 0;
        if (passesAsBefore) {
            // The divide tracker is still told of the page, so a section change can be detected on
            // a later page.
            divideTracker.Unchanged();
        } else {
            if (SUCCEEDED(hr))
                hr = ticketStore.UpdatePageTicket(logicalPage);
            CXmlDocument* ticket = nullptr;
            if (SUCCEEDED(hr))
                hr = ticketStore.GetScopeTicket(TicketScope::Page, &ticket);
            currentTicket = ticket;
            if (SUCCEEDED(hr))
                hr = SettingsPass(TicketScope::Page, logicalPage);
        }
        // Plan, Transform and Emit run in this order, each only after the one before succeeded.
        if (SUCCEEDED(hr))
            hr = Plan();
        if (SUCCEEDED(hr))
            hr = Transform();
        if (SUCCEEDED(hr))
            hr = Emit();
        // Blank sides take the ticket of the page that starts a sheet.
        if (SUCCEEDED(hr) && (nupProcessor.Settings().pagesPerSheet < 2 || nupProcessor.CellIndex() == 1))
            savedBlankTicket = currentTicket;
        // The page and its ticket are released at the end of the callback, so none is kept past
        // it.
        currentPage = nullptr;
        currentTicket = nullptr;
        return hr;
    });
}

HRESULT LayoutEngine::OnEndOfParts()
{
    return GuardResult([&] {
        HRESULT hr = S_OK;
        // An open page is a composed page that still waits for logical pages; it is sent only once
        // it is closed.
        if (pageOpen) {
            ComPtr<IFixedPage> closed;
            hr = CloseOpenPage(&closed);
            if (SUCCEEDED(hr))
                hr = consumer ? consumer->SendFixedPage(closed.Get()) : ResultNotAvailable;
        }
        // The blank-side ticket and sheetBefore are cleared here, since Reset does not clear
        // sheetBefore.
        savedBlankTicket = nullptr;
        sheetBefore = SheetRecord();
        return hr;
    });
}
