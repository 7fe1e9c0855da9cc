#pragma once
// The part loop that every filter runs: pull each part of the job from the previous filter, count
// it, hand it to the hook of its kind. The part loop filter and the RIP filter share it.
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/pipeline/XpsDocumentFlow.h"

// What a filter does with each kind of part; called on the filter's StartOperation thread.
class IPartHooks {
public:
    virtual HRESULT OnXpsDocument(IXpsDocument* document) = 0;
    virtual HRESULT OnFixedDocumentSequence(IFixedDocumentSequence* sequence) = 0;
    virtual HRESULT OnFixedDocument(IFixedDocument* document) = 0;
    virtual HRESULT OnFixedPage(IFixedPage* page) = 0;
    // A part of none of the kinds above.
    virtual HRESULT OnXpsUnknown(IUnknown* part) = 0;

protected:
    ~IPartHooks() = default;
};

class CPartDispatcher : protected IPartHooks {
protected:
    // Hands every part to hooks until the provider has no more or stop is set; a part that
    // arrives after a stop is released unhandled. The counts below are up to date when a hook
    // runs. The first failure ends the loop and is returned: the provider's (failedPart stays
    // empty) or a hook's, a raised exception as its HRESULT (failedPart names the part).
    HRESULT DispatchParts(IXpsDocumentProvider* provider, const std::atomic<std::int32_t>& stop, IPartHooks& hooks);
    // The same with this object's own hooks.
    HRESULT DispatchParts(IXpsDocumentProvider* provider, const std::atomic<std::int32_t>& stop)
    {
        return DispatchParts(provider, stop, *this);
    }

    std::int32_t pagesInDocument = 0;  // FixedPage parts since the last FixedDocument part
    std::int32_t documentCount = 0;    // FixedDocument parts in the job
    std::int32_t pagesInJob = 0;       // FixedPage parts in the job
    std::string failedPart;            // the part whose hook failed; "(unnamed part)" without a name

private:
    HRESULT DispatchPart(IUnknown* part, IPartHooks& hooks);
};
