#pragma once
// Everything drawn on a page over (or under) its content: a watermark, a header or footer. The
// page writer places its markup inside the scaling Canvas, in the page's own coordinates.
#include <string>

#include "geometry/ScalingFit.h"
#include "platform/com/Hresult.h"
#include "platform/pipeline/XpsDocumentFlow.h"
#include "prep/resources/PartResourceCache.h"

class CPageOverlay {
public:
    virtual ~CPageOverlay() = default;
    // Builds the overlay's markup for a page of this size (its own Width and Height) with the
    // printer's imageable area (for the header/footer, the part of it the page shows), both in
    // 1/96 inch.
    virtual HRESULT Layout(float pageWidth, float pageHeight, const FitRect& overlayArea) = 0;
    // Makes sure the overlay's font or image part exists and is attached to page
    // (AddPageResource), and keeps the part's name for the markup.
    virtual HRESULT PrepareResources(IXpsDocumentConsumer* consumer, IFixedPage* page, CPartResourceCache* cache) = 0;
    // The overlay's markup; beforeContent: the copy drawn under the page's content. E_POINTER for
    // a null text, E_PENDING before Layout.
    virtual HRESULT GetMarkup(std::string* text, bool beforeContent) = 0;
    // Whether a copy goes under the page's content.
    virtual bool DrawsBeforeContent() = 0;
    virtual bool DrawsAfterContent() { return true; }
    // "watermark" or "header or footer", for the warning that tells it is left out.
    virtual std::string Name() const = 0;
    // Why the last failed step failed, when it knows better than its HRESULT says ("the image
    // 'x.png' cannot be decoded"); empty otherwise.
    virtual std::string FailureReason() const { return {}; }
};
