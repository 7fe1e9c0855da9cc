#pragma once
// Finds a resource of the page the converter is working on, by the name the converter gives: the
// common part of the three resource callbacks.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/com/ComPtr.h"
#include "platform/pipeline/XpsParts.h"

// How long a callback waits for a part the pipeline is still receiving: attempts, a pause after
// each miss. The exports wait up to ten seconds; tests shorten it.
struct ResourceWait {
    int attempts = 1000;
    std::chrono::milliseconds pause{10};
};

// The part name for reference, 8-bit text (Latin-1) as the converter passes it, resolved against
// the page's name as every part reference is (parts/PartReference.h). nullopt for what cannot
// name a part of the package: empty text, a scheme, backslashes, control characters, or ".."
// climbing above the package root.
std::optional<std::string> ResolvePageResourceName(std::string_view pageName, std::string_view reference);

// The page's resource of that name answering Part, which must be IPartFont, IPartColorProfile or
// IPartImage. ResultNotFound when the name is refused, unknown to the page or names a part of
// another kind.
template <class Part>
HRESULT FindPageResource(IFixedPage* page, const char* reference, ComPtr<Part>* part)
{
    if (!page || !reference || !part)
        return E_POINTER;
    std::string pageName;
    if (const HRESULT hr = page->GetUri(&pageName); FAILED(hr))
        return hr;
    const std::optional<std::string> name = ResolvePageResourceName(pageName, reference);
    if (!name)
        return ResultNotFound;
    ComPtr<IUnknown> found;
    if (const HRESULT hr = page->GetPagePart(name->c_str(), found.Put()); FAILED(hr))
        return hr;
    return FAILED(QueryTo(found.Get(), part)) ? ResultNotFound : S_OK;
}
