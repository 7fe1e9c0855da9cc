#pragma once
// The printer's imageable area for the paper a ticket asks for, as the printer's capabilities for
// that ticket give it: one way of asking, and one cache of the answers by paper, for every filter
// that places content on the paper.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/PrintTicketStore.h"
#include "tickets/ImageableSizeRecord.h"
#include "tickets/PageMediaSizeRecord.h"

// S_OK with *area filled; otherwise the failure of the capabilities or of their PageImageableSize
// (ResultNotFound when the printer does not say), *area then partly filled at most. Null store,
// ticket or area: E_POINTER.
HRESULT QueryImageableArea(CPrintTicketStore* store, const std::string& privateNamespace, CXmlDocument* ticket,
                           ImageableSizeRecord* area);

// Whether an imageable area read from the printer encloses anything: a printer that could not say
// leaves it all 0, and such an area must not be taken to clip the page away.
bool HasImageableExtent(const ImageableSizeRecord& area);

// The printer's answers by paper: asked once per paper in a job, since nothing else of a ticket
// moves the imageable area. Kept are the areas and the printer's word that it has none
// (ResultNotFound); any other failure is asked again. Lives in the filter object.
class CImageableAreaCache {
public:
    // The answer kept for paper: S_OK with *area, or ResultNotFound; nothing when not asked yet.
    std::optional<HRESULT> Kept(const PageMediaSizeRecord& paper, ImageableSizeRecord* area) const;
    // Keeps the printer's answer hr (with area when S_OK) for paper.
    void Keep(const PageMediaSizeRecord& paper, HRESULT hr, const ImageableSizeRecord& area);
    // The imageable area for ticket, whose paper is paper (as read from it): the kept answer, or
    // the printer's, then kept. Null paper, for a ticket that names none: always asked, never kept.
    HRESULT Get(CPrintTicketStore* store, const std::string& privateNamespace, CXmlDocument* ticket,
                const PageMediaSizeRecord* paper, ImageableSizeRecord* area);

private:
    std::vector<std::pair<PageMediaSizeRecord, std::optional<ImageableSizeRecord>>> known_;
};
