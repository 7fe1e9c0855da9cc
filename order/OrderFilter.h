#pragma once
// The order filter: for a booklet job it holds the pages back and, once a booklet is complete,
// sends them in the order in which the printed sheets, folded, read in sequence, filled up with
// empty pages to a multiple of four. A booklet is complete at the end of the job, where the pages'
// DivideCondition changes, and after every set of sheets when the booklet is printed in sets.
// Other jobs pass through unchanged.
#include <vector>

#include "parts/NewPagePart.h"
#include "framework/PartLoopFilter.h"
#include "tickets/DivideTracker.h"
#include "tickets/OrderSettings.h"

inline constexpr char kOrderFilterName[] = "orderfilter";

class COrderFilter final : public CPartLoopFilter {
public:
    COrderFilter() : divideTracker(privateNamespace) {}

protected:
    // Reads the job's order settings, then sends the sequence.
    HRESULT OnFixedDocumentSequence(IFixedDocumentSequence* sequence) override;
    // Outside a booklet, reads the document's order settings. Once a booklet has started, it goes
    // on across documents with the settings it started with: later FixedDocument parts are dropped
    // and their pages follow in the booklet.
    HRESULT OnFixedDocument(IFixedDocument* document) override;
    // In a booklet, holds the page (after sending the booklet it completes, if any); otherwise
    // sends it. A failed flush is the result, and the page is held all the same.
    HRESULT OnFixedPage(IFixedPage* page) override;
    // Sends the last booklet.
    HRESULT OnEndOfParts() override;

    // Completes the held pages with filler pages, sends them in booklet order and releases them.
    // When a filler page cannot be made nothing is sent, the pages stay held and the failure,
    // told to the user, is the result: a booklet never goes out short of a page. A failed send
    // stops sending; every held page is released anyway.
    HRESULT FlushHeldPages();
    // A new empty page with the model's FixedPage attributes and no content, named
    // "/Pad_page_<n>.xaml" with n counting in the job; ticket (optional) becomes its print ticket.
    // *reason says why it could not be made.
    HRESULT MakePaddingPage(IFixedPage* model, IPartPrintTicket* ticket, IFixedPage** page, std::string* reason);

private:
    // Appends the filler pages that make the held pages a multiple of four, each with the first
    // held page's markup attributes and a copy of its ticket (tagged "OD"). On failure the held
    // pages are as before and the user is told why.
    HRESULT AddFillerPages();

    // References to the pages of the booklet being gathered, in arrival order: their markup stays
    // where it is until they are sent. Pages never sent are released with the filter.
    std::vector<ComPtr<IFixedPage>> heldPages;
    // FixedDocument parts are still passed on (cleared once a booklet has started).
    bool forwardDocuments = true;
    // The DivideCondition of the document's ticket has been read for a page that inherits it.
    bool inheritedTicketRead = false;
    OrderSettings settings;
    CDivideTracker divideTracker;
    CNewPartNames padNames;
};
