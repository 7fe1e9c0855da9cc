#pragma once
// A filter's reader as the runner watches it: passes every call on and notes how far the filter
// got (pages taken, the last part's name, whether it reached the end of the job), so that a
// failure can name the part at fault and a filter that stops early is noticed.
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/com/ComBase.h"
#include "platform/com/ComPtr.h"
#include "platform/pipeline/XpsDocumentFlow.h"

struct InputProgress {
    std::uint64_t pages = 0;   // FixedPage parts taken
    std::string lastPart;      // name of the last part taken; empty before the first
    bool reachedEnd = false;   // the end of the job was handed out
};

class CTrackedProvider final : public CComBase<IXpsDocumentProvider> {
public:
    static ComPtr<CTrackedProvider> Create(IXpsDocumentProvider* source);

    // The source's part, noted; E_OUTOFMEMORY (and no part) when it cannot be noted.
    HRESULT GetXpsPart(IUnknown** part) override;

    // Safe from any thread while the filter runs.
    InputProgress Progress();
    // The last part taken, held until the next one comes; null before the first.
    ComPtr<IUnknown> LastPart();

private:
    explicit CTrackedProvider(IXpsDocumentProvider* source) : source_(source) {}
    // Notes a part taken (null: the end); may raise.
    void Note(IUnknown* part);

    ComPtr<IXpsDocumentProvider> source_;
    std::mutex lock_;
    InputProgress progress_;
    ComPtr<IUnknown> lastPart_;
};

// The name of a part of any kind; empty when it has none.
std::string PartName(IUnknown* part);
