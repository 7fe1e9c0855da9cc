/*
 * Pulls parts from the provider one at a time, sorts each by the first of the part interfaces it
 * answers, and calls the matching hook. It keeps per-document and per-job counts and the name of
 * the part whose hook failed. Every DispatchParts call clears this state first, so one object can
 * run several jobs in turn.
 */
#include "framework/PartDispatcher.h"

#include "framework/TraceControl.h"
#include "parts/PartUri.h"
#include "platform/com/ComPtr.h"
#include "platform/com/XDException.h"

HRESULT CPartDispatcher::DispatchParts(IXpsDocumentProvider* provider, const std::atomic<std::int32_t>& stop,
                                       IPartHooks& hooks)
{
    pagesInDocument = 0;
    documentCount = 0;
    pagesInJob = 0;
    failedPart.clear();
    // The counts are already cleared when a null provider is rejected, so the caller sees zeros
    // rather than the last job's.
    if (!provider)
        return ResultNotAvailable;
    for (;;) {
        ComPtr<IUnknown> part;
        HRESULT hr = provider->GetXpsPart(part.Put());
        if (FAILED(hr))
            return hr;
        // A success with no part ends the job. stop is checked only between parts, so a hook that
        // is already running always finishes.
        if (!part || stop)
            return S_OK;
        hr = GuardResult([&] { return DispatchPart(part.Get(), hooks); });
        if (FAILED(hr)) {
            // The part is named only after a hook fails, so failedPart stays empty for a failure
            // of the provider.
            const std::string uri = PartUri(part.Get());
            failedPart = uri.empty() ? "(unnamed part)" : uri;
            TraceEvent(kTraceFlagError, "%s failed: %s", failedPart.c_str(), FormatHresult(hr).c_str());
            return hr;
        }
    }
}

HRESULT CPartDispatcher::DispatchPart(IUnknown* part, IPartHooks& hooks)
{
    // A part that answers several interfaces goes to the first match, in the order XpsDocument,
    // sequence, document, page.
    if (ComPtr<IXpsDocument> document; SUCCEEDED(QueryTo(part, &document)))
        return hooks.OnXpsDocument(document.Get());
    if (ComPtr<IFixedDocumentSequence> sequence; SUCCEEDED(QueryTo(part, &sequence)))
        return hooks.OnFixedDocumentSequence(sequence.Get());
    if (ComPtr<IFixedDocument> document; SUCCEEDED(QueryTo(part, &document))) {
        // pagesInDocument restarts before the hook runs, so the next page is counted as page 1 of
        // this document.
        pagesInDocument = 0;
        ++documentCount;
        TraceEvent(kTraceFlagParts, "document %d", documentCount);
        return hooks.OnFixedDocument(document.Get());
    }
    if (ComPtr<IFixedPage> page; SUCCEEDED(QueryTo(part, &page))) {
        ++pagesInDocument;
        ++pagesInJob;
        TraceEvent(kTraceFlagParts, "page %d of document %d", pagesInDocument, documentCount);
        return hooks.OnFixedPage(page.Get());
    }
    return hooks.OnXpsUnknown(part);
}
