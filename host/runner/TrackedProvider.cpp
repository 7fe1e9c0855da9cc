/*
 * Wraps a filter's provider. After each part the source hands out, it records the part's name,
 * counts pages and notes the end, and it keeps the last part so that a failure can point to it.
 * Progress and LastPart read this record under the same mutex, from another thread.
 */
#include "host/runner/TrackedProvider.h"

#include <utility>

#include "platform/com/XDException.h"

ComPtr<CTrackedProvider> CTrackedProvider::Create(IXpsDocumentProvider* source)
{
    ComPtr<CTrackedProvider> provider;
    provider.Attach(new CTrackedProvider(source));
    return provider;
}

HRESULT CTrackedProvider::GetXpsPart(IUnknown** part)
{
    const HRESULT hr = source_->GetXpsPart(part);
    // A failure from the source, or a null output pointer, passes through unrecorded.
    if (FAILED(hr) || !part)
        return hr;
    // Recording allocates a string and may raise. An example: a page comes with S_OK, Note raises,
    // and the caller gets the guarded failure with no part.
    const HRESULT noted = GuardResult([&] {
        Note(*part);
        return S_OK;
    });
    if (FAILED(noted) && *part) {
        // The part goes back unseen with the failure, rather than leave the account behind it.
        (*part)->Release();
        *part = nullptr;
    }
    return FAILED(noted) ? noted : hr;
}

void CTrackedProvider::Note(IUnknown* part)
{
    // A successful call with a null part is the end of the job.
    if (!part) {
        std::lock_guard guard(lock_);
        progress_.reachedEnd = true;
        return;
    }
    // The name and page check run before locking, so the lock is held only for the stores.
    std::string name = PartName(part);
    ComPtr<IFixedPage> page;
    const bool isPage = SUCCEEDED(QueryTo(part, &page));
    ComPtr<IUnknown> previous;
    std::lock_guard guard(lock_);
    progress_.lastPart = std::move(name);
    // The previous part is let go outside the lock (previous is destroyed after guard).
    previous = std::exchange(lastPart_, ComPtr<IUnknown>(part));
    if (isPage)
        ++progress_.pages;
}

InputProgress CTrackedProvider::Progress()
{
    std::lock_guard guard(lock_);
    return progress_;
}

ComPtr<IUnknown> CTrackedProvider::LastPart()
{
    std::lock_guard guard(lock_);
    return lastPart_;
}

namespace {
template <class Part>
bool NameOf(IUnknown* part, std::string* name)
{
    ComPtr<Part> typed;
    return SUCCEEDED(QueryTo(part, &typed)) && SUCCEEDED(typed->GetUri(name));
}
} // namespace

std::string PartName(IUnknown* part)
{
    std::string name;
    // The three interfaces are tried in this order, and the first that both answers and gives a
    // URI supplies the name.
    if (NameOf<IPartBase>(part, &name) || NameOf<IFixedDocument>(part, &name) ||
        NameOf<IFixedDocumentSequence>(part, &name))
        return name;
    return {};
}
