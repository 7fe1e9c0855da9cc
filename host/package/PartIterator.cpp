#include "host/package/PartIterator.h"

#include "platform/com/XDException.h"

HRESULT CPartIterator::Current(std::string* uri, IUnknown** part)
{
    if (!uri || !part)
        return E_POINTER;
    *part = nullptr;
    // *part is already null, so a finished iterator returns E_FAIL with no part.
    if (IsDone())
        return E_FAIL;
    return GuardResult([&] {
        *uri = resources_[index_].first;
        // CopyTo adds a reference for the caller.
        return resources_[index_].second.CopyTo(part);
    });
}
