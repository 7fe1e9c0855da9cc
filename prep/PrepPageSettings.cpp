/*
 * Holds one part's scaler and overlays and decides whether the part needs rewriting.
 * ReadPrepSettings reads the overlays first, then the scaling. PrepareOverlayResources readies
 * each overlay's parts and drops those that fail.
 */
#include "prep/PrepPageSettings.h"

#include "prep/overlay/OverlaySettingsBounds.h"

PrepPageSettings::PrepPageSettings(CPrintTicketStore* store, std::string privateNamespaceUri,
                                   IPrintPipelinePropertyBag* bag, CImageableAreaCache* cache, COverlayMemo* memo)
    : ticketStore(store), areaCache(cache), overlayMemo(memo), privateNamespace(std::move(privateNamespaceUri)),
      propertyBag(bag)
{
}

bool PrepPageSettings::AsksForWork() const
{
    // Any overlay means work, even with no scaler at all.
    if (watermark || headerFooter)
        return true;
    // With no overlays, a scaler whose mode is None and that does not correct the page size asks
    // for nothing, so the page is sent unchanged.
    return scaler && (scaler->Settings().mode != ScalingMode::None || scaler->Settings().correctFixedPageSize);
}

HRESULT ReadPrepSettings(PrepPageSettings* settings, CXmlDocument* ticket, bool skipOverlays, std::uint32_t pageNumber,
                         bool* changed)
{
    // An overlay that cannot be made is left out; the page is still scaled.
    if (!skipOverlays)
        ReadOverlaySettings(settings, ticket, pageNumber);
    // Whatever the overlay reading met is not returned; only the scaling result decides the
    // outcome.
    return ReadScalingSettings(settings, ticket, changed);
}

HRESULT PrepareOverlayResources(PrepPageSettings* settings, IXpsDocumentConsumer* consumer, IFixedPage* page,
                                CPartResourceCache* cache)
{
    if (!settings || !page || !cache)
        return E_POINTER;
    // Pointers to the members are taken, so reset clears the settings themselves; the watermark is
    // prepared before the header or footer.
    for (std::unique_ptr<CPageOverlay>* overlay : {&settings->watermark, &settings->headerFooter}) {
        if (!*overlay)
            continue;
        const HRESULT hr = (*overlay)->PrepareResources(consumer, page, cache);
        if (FAILED(hr)) {
            TellOverlayLeftOut(**overlay, hr);
            overlay->reset();
        }
    }
    // Returns S_OK even when both overlays were dropped.
    return S_OK;
}
