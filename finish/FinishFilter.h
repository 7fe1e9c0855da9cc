#pragma once
// The finisher filter: turns pages for paper fed sideways (transverse media), mirrors or turns the
// page image for the mirror and reverse settings, and clips poster tiles whose cut-out lines are
// on to the printable area, drawing their cut marks. Tickets that use transverse media are passed
// on with the paper's turned size.
#include "finish/FinishSettings.h"
#include "framework/PartLoopFilter.h"

inline constexpr char kFinishFilterName[] = "finishfilter";

class CFinishFilter final : public CPartLoopFilter {
protected:
    HRESULT OnFixedDocumentSequence(IFixedDocumentSequence* sequence) override;
    HRESULT OnFixedDocument(IFixedDocument* document) override;
    HRESULT OnFixedPage(IFixedPage* page) override;

private:
    FinishSettings NewSettings();
    // When the level's ticket came from its part and uses transverse media, a copy with the turned
    // paper is set on part as a new ticket part tagged tag. Whatever fails here, the part keeps
    // its old ticket and is passed on all the same.
    template <class Part>
    void PassTurnedTicket(Part* part, TicketScope scope, const char* tag);
    // Writes the page's new markup into its write stream.
    HRESULT RewritePage(IFixedPage* page, const FinishSettings& settings);
};
