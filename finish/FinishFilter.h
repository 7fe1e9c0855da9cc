#pragma once
// The finisher filter: turns pages for paper fed sideways (transverse media), mirrors or turns the
// page image for the mirror and reverse settings, and clips poster tiles whose cut-out lines are
// on to the printable area, drawing their cut marks. Tickets that use transverse media are passed
// on with the paper's turned size.
#include "framework/PartLoopFilter.h"
#include "tickets/FinishSettings.h"

inline constexpr char kFinishFilterName[] = "finishfilter";

class CFinishFilter final : public CPartLoopFilter {
protected:
    HRESULT OnFixedDocumentSequence(IFixedDocumentSequence* sequence) override;
    HRESULT OnFixedDocument(IFixedDocument* document) override;
    HRESULT OnFixedPage(IFixedPage* page) override;

private:
    FinishSettings NewSettings();
    // A job or document ticket of transverse media gets the turned paper: *changed tells it did.
    HRESULT TurnTicket(CXmlDocument* ticket, bool* changed);
    // Writes the page's new markup into its write stream.
    HRESULT RewritePage(IFixedPage* page, const FinishSettings& settings);

    // What the last page's ticket said: the pages after it mostly carry the same.
    CFinishTicketMemo pageTicketReading;
};
