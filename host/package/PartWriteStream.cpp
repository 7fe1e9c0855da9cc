/*
 * Bytes written to the stream gather in bytes_ and are handed once to the receiver on Close; a
 * null receiver_ marks the stream closed for both methods.
 */
#include "host/package/PartWriteStream.h"

#include "platform/com/XDException.h"

namespace {
constexpr HRESULT kIllegalMethodCall = MakeHresult(0x8000000E);
}

HRESULT CPartWriteStream::WriteBytes(const void* buffer, ULONG size, ULONG* written)
{
    if (written)
        *written = 0;
    if (!buffer && size)
        return E_POINTER;
    if (!receiver_)
        return kIllegalMethodCall;
    return GuardResult([&] {
        bytes_.append(static_cast<const char*>(buffer), size);
        if (written)
            *written = size;
        return S_OK;
    });
}

void CPartWriteStream::Close()
{
    if (!receiver_)
        return;
    try {
        receiver_->ReceiveContent(std::make_shared<CMemoryContent>(std::move(bytes_)));
    } catch (const std::bad_alloc&) {
        // The part stays without content; readers see ResultNotAvailable and the writer names it.
    }
    // receiver_ is cleared before owner_ is released, since owner_ may be what keeps the receiver
    // alive.
    receiver_ = nullptr;
    owner_.Reset();
}
