// Emission: the planned entries become parts for the next filter (blank sides, composed pages,
// the logical page itself), each with its ticket, and tray separation counts the parts sent.
#include "framework/TicketDocument.h"
#include "layout/EmitVisitor.h"
#include "layout/LayoutEngine.h"
#include "layout/PageEmbedder.h"
#include "layout/PageNamespace.h"
#include "layout/PageWrapper.h"
#include "platform/com/XDException.h"
#include "platform/messages/FilterMessages.h"
#include "tickets/InputBinSettings.h"
#include "tickets/JobInfoRecord.h"
#include "tickets/WriteJobInfo.h"

// Walks outputPlan and sends at most one part per visit. When the count of tray-separated parts
// runs out on an entry and binding is active, pendingSeparation is set and the same index is
// visited again without advancing. Example: separationCount 1, the first entry sends a page, the
// count drops to 0, the same index comes round as a blank on sheetAfter, then i moves on.
HRESULT LayoutEngine::Emit()
{
    bool pendingSeparation = false;
    for (std::size_t i = 0; i < outputPlan.size();) {
        const SheetEntry& entry = outputPlan[i];
        EmitVisitor visitor;
        // Tells the processors that this visit is for the separation blank; their emitBlank
        // decides whether that blank is written.
        visitor.pendingSeparation = pendingSeparation;
        if (pendingSeparation) {
            visitor.blank = true;
        } else {
            visitor.blank = entry.blank;
            visitor.flush = entry.flush;
            visitor.posterTile = entry.posterTile;
            visitor.closeAfter = entry.endsPage || entry.posterTile;
        }
        // The branches below read visitor.sheet, emitBlank and bindingActive as the processors'
        // visit leaves them.
        HRESULT hr = VisitProcessors(visitor, true);
        if (FAILED(hr))
            return hr;
        ComPtr<IFixedPage> sent;
        if (visitor.blank) {
            // A blank still marked as a poster tile never produces a page; other blanks are
            // written only when a processor asked for one.
            if (!visitor.posterTile && visitor.emitBlank) {
                hr = EmitBlank(pendingSeparation, &sent);
                pendingSeparation = false;
            }
            if (!visitor.emitBlank)
                pendingSeparation = false;
        } else if (pendingSeparation) {
            // Reached only when the visit cleared blank on a separation pass: nothing is sent and
            // the separation is dropped.
            pendingSeparation = false;
        } else if (visitor.flush) {
            // A flush sends the composed page still open; with nothing open it sends nothing.
            if (pageOpen)
                hr = CloseOpenPage(&sent);
        } else {
            hr = EmitContent(entry, visitor.sheet, visitor.closeAfter, &sent);
        }
        if (FAILED(hr))
            return hr;
        // Only parts actually sent count against separationCount; adding a page to a composed page
        // that stays open leaves the count alone.
        if (sent) {
            hr = consumer->SendFixedPage(sent.Get());
            if (FAILED(hr))
                return hr;
            // Tray separation: the first parts take the first page's bin, then a blank may fill
            // the back of the last of them.
            if (separationCount >= 1 && --separationCount == 0 && visitor.bindingActive) {
                pendingSeparation = true;
                continue;
            }
        }
        ++i;
    }
    return S_OK;
}

// Reads the namespace from the current page only while markupNamespace is empty, then returns the
// kept value; a failed read reports its reason when there is one.
HRESULT LayoutEngine::PageNamespace(std::string* uri)
{
    if (markupNamespace.empty()) {
        std::string reason;
        const HRESULT hr = ReadPageNamespace(currentPage.Get(), &markupNamespace, &reason);
        if (FAILED(hr)) {
            if (!reason.empty())
                ReportFilterFailure(kLayoutFilterName, reason);
            return hr;
        }
    }
    *uri = markupNamespace;
    return S_OK;
}

// A separation blank takes the sheet after layout, a fill blank the sheet before it; the empty
// page has that sheet's imageable width and height. savedBlankTicket, when set, replaces the
// current ticket. *sent is set only on success.
HRESULT LayoutEngine::EmitBlank(bool fromSeparation, ComPtr<IFixedPage>* sent)
{
    const SheetRecord& sheet = fromSeparation ? sheetAfter : sheetBefore;
    std::string uri;
    HRESULT hr = PageNamespace(&uri);
    NewPagePart blank;
    if (SUCCEEDED(hr))
        hr = MakeEmptyPage(consumer, partNames.Next("/LO_Empty_"), sheet.imageable.imageableWidth,
                           sheet.imageable.imageableHeight, uri, &blank);
    if (SUCCEEDED(hr))
        hr = WriteEmittedTicket(blank.page.Get(), savedBlankTicket ? savedBlankTicket.Get() : currentTicket.Get(),
                                fromSeparation ? EmittedKind::SeparationBlank : EmittedKind::FillBlank);
    if (SUCCEEDED(hr))
        *sent = blank.page;
    return hr;
}

// An entry that starts a page first closes and sends any page still open, then opens a composed
// page sized to the logical page's imageable area for a tile, otherwise to the sheet after layout.
// With no page open the logical page itself is sent.
HRESULT LayoutEngine::EmitContent(const SheetEntry& entry, const Gdiplus::Matrix& sheet, bool closeAfter,
                                  ComPtr<IFixedPage>* sent)
{
    HRESULT hr = S_OK;
    if (entry.startsPage) {
        // A page left open by a plan without its flush is complete all the same.
        if (pageOpen) {
            ComPtr<IFixedPage> closed;
            hr = CloseOpenPage(&closed);
            if (SUCCEEDED(hr))
                hr = consumer->SendFixedPage(closed.Get());
        }
        const ImageableSizeRecord& size = entry.posterTile ? page.imageable : sheetAfter.imageable;
        std::string uri;
        if (SUCCEEDED(hr))
            hr = PageNamespace(&uri);
        if (SUCCEEDED(hr))
            hr = OpenComposedPage(consumer, partNames.Next("/LO_NUpPage_"), size.imageableWidth, size.imageableHeight,
                                  sheet, uri, &openPage);
        if (FAILED(hr))
            return hr;
        pageOpen = true;
        hr = WriteEmittedTicket(openPage.part.page.Get(), currentTicket.Get(),
                                entry.posterTile ? EmittedKind::PosterTile : EmittedKind::ComposedPage);
        if (entry.border.Drawn())
            openPage.border = entry.border;
        if (FAILED(hr))
            return hr;
    }
    if (!pageOpen) {
        // The page passes through, shifted in place when the sheet asks for it.
        std::string reason;
        if (!sheet.IsIdentity())
            hr = WrapPageInPlace(currentPage.Get(), sheet, &reason);
        if (FAILED(hr) && !reason.empty())
            ReportFilterFailure(kLayoutFilterName, reason);
        if (SUCCEEDED(hr))
            hr = WriteEmittedTicket(currentPage.Get(), currentTicket.Get(), EmittedKind::PassedPage);
        if (SUCCEEDED(hr))
            *sent = currentPage;
        return hr;
    }
    std::string reason;
    hr = EmbedPage(currentPage.Get(), &openPage, entry, &reason);
    if (FAILED(hr) && !reason.empty())
        ReportFilterFailure(kLayoutFilterName, reason);
    // Without closeAfter the page stays open for the next entries of its sheet and *sent stays
    // empty.
    if (SUCCEEDED(hr) && closeAfter)
        hr = CloseOpenPage(sent);
    return hr;
}

// openPage and pageOpen are reset even when closing fails, so that page is not closed a second
// time; *closed is set only on success.
HRESULT LayoutEngine::CloseOpenPage(ComPtr<IFixedPage>* closed)
{
    const HRESULT hr = CloseComposedPage(&openPage);
    if (SUCCEEDED(hr))
        *closed = openPage.part.page;
    openPage = ComposedPage();
    pageOpen = false;
    return hr;
}

// Attaches a ticket built from the given one. Parts that would get the same result reuse a written
// ticket part: one shared part for composed pages or tiles with equal kind, bin, paper and mirror,
// and one part for every tile of a page.
HRESULT LayoutEngine::WriteEmittedTicket(IFixedPage* target, CXmlDocument* ticket, EmittedKind kind)
{
    // A passed page keeps its ticket untouched once tray separation is over.
    if (kind == EmittedKind::PassedPage && separationCount < 1)
        return S_OK;
    if (!target || !ticket)
        return E_POINTER;
    // Passed pages reach this line only during tray separation, so they, like every part written
    // then, get the first page's bin.
    const InputBin firstPartsBin = kind == EmittedKind::PassedPage || separationCount >= 1 ? firstBin : resolvedBin;
    // A tile has the paper of its page, whatever sheet N-up would have chosen for it.
    const SheetRecord& sheet = kind == EmittedKind::FillBlank    ? sheetBefore
                               : kind == EmittedKind::PosterTile ? page
                                                                 : sheetAfter;
    // Pages without a ticket of their own have the document's: their composed pages, or their
    // poster tiles, on the same paper and bin have one ticket.
    const bool shareable = (kind == EmittedKind::ComposedPage || kind == EmittedKind::PosterTile) &&
                           ticket == currentTicket.Get() && !separateTrayMode && !ticketStore.PageTicketFromPart() &&
                           inheritedReadsKnown;
    if (shareable && sharedComposedTicket && sharedKind == kind && sharedBin == firstPartsBin &&
        sharedSheet.media == sheet.media && sharedSheet.mirror == sheet.mirror)
        return target->SetPrintTicket(sharedComposedTicket.Get());
    // The tiles of one page have the same ticket: written once, with the first tile.
    if (kind == EmittedKind::PosterTile && tileTicket)
        return target->SetPrintTicket(tileTicket.Get());
    CTicketDocument document("PrintTicket", privateNamespace, ticket);
    HRESULT hr = S_OK;
    if (kind != EmittedKind::PassedPage) {
        hr = WritePageMediaSize(document, sheet.media);
        if (SUCCEEDED(hr))
            hr = WriteMirrorSettings(document, sheet.mirror);
    }
    // Blanks keep the bins and job info of their ticket; other parts get both bins and
    // separateTrayMode cleared, so the separation done here is not asked of later filters.
    if (SUCCEEDED(hr) && kind != EmittedKind::SeparationBlank && kind != EmittedKind::FillBlank) {
        InputBinSettings bins;
        bins.Choose(0, firstPartsBin);
        bins.Choose(1, secondBin);
        hr = WriteInputBinSettings(document, bins);
        JobInfoRecord jobInfo;
        if (SUCCEEDED(hr))
            hr = ReadJobInfo(document, &jobInfo);
        jobInfo.separateTrayMode = 0;
        if (SUCCEEDED(hr))
            hr = WriteJobInfo(document, jobInfo);
    }
    NUpSettings nup;
    if (SUCCEEDED(hr))
        hr = ReadNUpSettings(document, &nup);
    // Only a job-level N-up feature is rewritten, to one page per sheet: the composed sheets
    // already hold their pages.
    if (SUCCEEDED(hr) && nup.featureState == FeatureState::Job) {
        nup.pagesPerSheet = 1;
        hr = WriteNUpSettings(document, nup);
    }
    ComPtr<IPartPrintTicket> part;
    if (SUCCEEDED(hr))
        hr = ticketStore.WriteTicketPart(consumer, ticket, "LO", part.Put());
    if (SUCCEEDED(hr))
        hr = target->SetPrintTicket(part.Get());
    // Plan clears tileTicket for each logical page, so only this page's later tiles reuse it.
    if (SUCCEEDED(hr) && kind == EmittedKind::PosterTile)
        tileTicket = part;
    if (SUCCEEDED(hr) && shareable) {
        sharedComposedTicket = part;
        sharedKind = kind;
        sharedSheet = sheet;
        sharedBin = firstPartsBin;
    }
    return hr;
}
