/*
 * Wraps both texts in streams, then merges and validates delta over base at job scope into a
 * memory stream, and rewinds that stream. Each step runs only if the ones before it succeeded, and
 * the first failure is returned.
 */
#include "host/runner/TicketTextMerge.h"

#include "platform/com/Bstr.h"

HRESULT MergeTicketText(HPTPROVIDER provider, const std::string& base, const std::string& delta, ComPtr<IStream>* merged,
                        std::string* reason)
{
    ComPtr<IStream> baseStream, deltaStream, result;
    HRESULT hr = CreateStreamOnText(base, baseStream.Put());
    if (SUCCEEDED(hr))
        hr = CreateStreamOnText(delta, deltaStream.Put());
    if (SUCCEEDED(hr))
        hr = CreateStreamOnHGlobal(result.Put());
    if (SUCCEEDED(hr)) {
        CBstr message;
        hr = PTMergeAndValidatePrintTicket(provider, baseStream.Get(), deltaStream.Get(), kPTJobScope, result.Get(),
                                           message.Put());
        // *reason is written only when the merge itself fails, not when creating a stream did.
        if (FAILED(hr))
            *reason = message.Utf8();
    }
    if (SUCCEEDED(hr))
        hr = result->Seek(0, STREAM_SEEK_SET, nullptr);
    // *merged is set only on success.
    if (SUCCEEDED(hr))
        *merged = std::move(result);
    return hr;
}
