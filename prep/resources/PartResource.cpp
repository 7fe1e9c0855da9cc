/*
 * Writes a resource's bytes into a part's stream in bounded pieces, after the part has been
 * described. The key and part-name getters are run inside GuardResult.
 */
#include "prep/resources/PartResource.h"

#include <algorithm>
#include <cstddef>

#include "platform/com/XDException.h"

namespace {

// Each WriteBytes call gets at most 65536 bytes, so the length always fits the ULONG the stream
// takes.
constexpr std::size_t kWritePiece = 65536;

} // namespace

HRESULT CPartResource::WritePart(IPartBase* part, IPrintWriteStream* stream)
{
    if (!part || !stream)
        return E_POINTER;
    const std::string* content = nullptr;
    HRESULT hr = GetContent(&content);
    if (SUCCEEDED(hr))
        hr = DescribePart(part);
    // A failed GetContent leaves content null, but SUCCEEDED is tested first, so it is never read.
    // A content of 150000 bytes goes out as 65536, 65536 and 18928 bytes.
    for (std::size_t at = 0; SUCCEEDED(hr) && at < content->size(); at += kWritePiece) {
        ULONG written = 0;
        hr = stream->WriteBytes(content->data() + at, static_cast<ULONG>(std::min(kWritePiece, content->size() - at)),
                                &written);
    }
    return hr;
}

HRESULT CPartResource::GetKey(std::string* key) const
{
    if (!key)
        return E_POINTER;
    return GuardResult([&] {
        *key = Key();
        return S_OK;
    });
}

HRESULT CPartResource::GetPartName(std::string* name) const
{
    if (!name)
        return E_POINTER;
    return GuardResult([&] {
        *name = PartName();
        return S_OK;
    });
}
