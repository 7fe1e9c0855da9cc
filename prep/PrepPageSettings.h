#pragma once
// The preparation filter's settings for one part (sequence, document or page): the scaler and the
// overlays its ticket asks for, made on the stack by the hook and gone when it returns.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "framework/PrintTicketStore.h"
#include "framework/TicketMemo.h"
#include "geometry/ScalingFit.h"
#include "platform/com/ComPtr.h"
#include "platform/pipeline/PipelineFilter.h"
#include "prep/overlay/OverlayContext.h"
#include "prep/overlay/PageOverlay.h"
#include "prep/resources/PartResourceCache.h"
#include "prep/scaling/PageScaler.h"
#include "tickets/ImageableArea.h"
#include "tickets/ImageableSizeRecord.h"
#include "tickets/PageMediaSizeRecord.h"

// What a ticket says about the overlays, whichever page carries it: the overlays themselves are
// made for each page, since the first page may draw another watermark and the text may count pages.
struct OverlayTicketSettings {
    std::optional<WatermarkRecord> watermark;    // when it is on
    std::optional<OverlayContext> headerFooter;  // when the ticket asks for one
    std::optional<FitRect> area;                 // the imageable area, when an overlay needs one
};
using COverlayMemo = CTicketMemo<OverlayTicketSettings>;

struct PrepPageSettings {
    // ticketStore is borrowed: it gives the printer's capabilities for a ticket.
    // areaCache (borrowed, may be null) keeps the imageable areas already asked for in the job;
    // overlayMemo (borrowed, may be null) the overlay settings of the last ticket read.
    PrepPageSettings(CPrintTicketStore* ticketStore, std::string privateNamespace,
                     IPrintPipelinePropertyBag* propertyBag, CImageableAreaCache* areaCache = nullptr,
                     COverlayMemo* overlayMemo = nullptr);

    // Whether the part must be rewritten: an overlay to draw, or a scaler that changes the page.
    bool AsksForWork() const;

    CPrintTicketStore* ticketStore;
    CImageableAreaCache* areaCache;
    COverlayMemo* overlayMemo;
    std::string privateNamespace;
    ComPtr<IPrintPipelinePropertyBag> propertyBag;
    std::unique_ptr<CPageScaler> scaler;
    std::unique_ptr<CPageOverlay> watermark;
    std::unique_ptr<CPageOverlay> headerFooter;
    // The printer's imageable area for the ticket, 1/96 inch: where the overlays are placed.
    FitRect overlayArea;
    // The filter's flag that the job is being stopped (see OverlayContext::stopped).
    const std::atomic<std::int32_t>* stopped = nullptr;
};

// Everything the part's ticket asks for: the overlays (unless skipOverlays) for page pageNumber of
// the job, then the scaling, whose result is returned.
HRESULT ReadPrepSettings(PrepPageSettings* settings, CXmlDocument* ticket, bool skipOverlays, std::uint32_t pageNumber,
                         bool* changed);
// Makes the overlays the page ticket asks for, and reads the printer's imageable area for them. A
// watermark that cannot be made ends the reading with its failure; absent elements are no failure.
HRESULT ReadOverlaySettings(PrepPageSettings* settings, CXmlDocument* ticket, std::uint32_t pageNumber);
// Reads PageScaling and makes the scaler. For FitToPaper the ticket's paper becomes the fit paper.
// Once the printer's imageable area was read, the ticket's PageScaling is replaced by the neutral
// one and *changed set, also when a later step fails. ResultNotFound when the printer's
// capabilities have no imageable area: nothing is changed and there is no scaler.
HRESULT ReadScalingSettings(PrepPageSettings* settings, CXmlDocument* ticket, bool* changed);
// The printer's imageable area for ticket, whose paper (as read through document) is paper; from
// the job's cache when the settings have one.
HRESULT ReadTicketImageableSize(const PrepPageSettings& settings, CXmlDocument* ticket, const CTicketDocument& document,
                                const PageMediaSizeRecord& paper, ImageableSizeRecord* area);
// Prepares the resources of the overlays; an overlay whose resources fail is dropped. Fails only
// for a null page or cache.
HRESULT PrepareOverlayResources(PrepPageSettings* settings, IXpsDocumentConsumer* consumer, IFixedPage* page,
                                CPartResourceCache* cache);
