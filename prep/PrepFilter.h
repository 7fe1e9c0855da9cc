#pragma once
// The preparation filter: scales or fits each page's content to the paper its ticket asks for
// and draws the page's overlays. The job and document tickets it passes on carry the neutral
// PageScaling, so that no later stage scales again.
#include <optional>

#include "framework/PartLoopFilter.h"
#include "prep/PrepPageSettings.h"
#include "prep/resources/PartResourceCache.h"
#include "prep/resources/PrepFilterName.h"
#include "tickets/ImageableArea.h"

class CPrepFilter final : public CPartLoopFilter {
protected:
    HRESULT OnFixedDocumentSequence(IFixedDocumentSequence* sequence) override;
    HRESULT OnFixedDocument(IFixedDocument* document) override;
    HRESULT OnFixedPage(IFixedPage* page) override;

private:
    // A level's ticket, when its part carries one of its own, is passed on as a copy with the
    // neutral PageScaling (and FitToPaper's paper): this changes the copy, *changed only when the
    // level's scaling does something.
    HRESULT NeutraliseTicket(CXmlDocument* copy, bool* changed);
    // The page's settings; a page without a ticket of its own scales as the page before it did.
    HRESULT ReadPageSettings(PrepPageSettings& settings, CXmlDocument* ticket, bool* changed);
    // Writes the page's new markup through a CPrepPageWriter.
    HRESULT RewritePage(IFixedPage* page, PrepPageSettings& settings);

    // The font and image parts sent in this job.
    CPartResourceCache resourceCache;
    // The printer's imageable area of each paper met in this job.
    CImageableAreaCache areaCache;
    // The overlay settings of the last page ticket read: the pages after it mostly carry the same.
    COverlayMemo overlayMemo;
    // The scaling of the pages whose ticket is the document's, read once per document: the ticket
    // reading is what costs most on an ordinary page.
    struct InheritedScaling {
        HRESULT result = S_OK;
        bool withOverlays = false;
        std::optional<CPageScaler> scaler;
    };
    std::optional<InheritedScaling> inheritedScaling;
    // The result of reading the last page's own ticket when that page, not the job's first,
    // asked for nothing: a page whose own ticket repeats it asks for nothing either.
    std::optional<HRESULT> idleOwnTicket;
};
