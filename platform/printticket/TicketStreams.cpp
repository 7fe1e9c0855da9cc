/*
 * Moves ticket text in and out of COM streams. Reading is capped at kMaxPrintTicketSize, and an
 * ERROR_INVALID_DATA result is reported as the too-large message. Writing proceeds in pieces of at
 * most 1 MiB (1,048,576 bytes), resuming after partial writes.
 */
#include "platform/printticket/TicketStreams.h"

#include <algorithm>

#include "platform/printticket/PrintTicketProvider.h"

namespace printschema {

HRESULT ReadStreamText(IStream* stream, std::string* text, std::string* error)
{
    const HRESULT hr = ReadStreamToEnd(stream, text, kMaxPrintTicketSize);
    if (hr == HRESULT_FROM_WIN32(ERROR_INVALID_DATA))
        *error = TicketTooLarge();
    else if (FAILED(hr))
        *error = "the stream could not be read: " + FormatHresult(hr);
    return hr;
}

std::string TicketTooLarge() { return "it is larger than 1 MiB, the most a print ticket may be"; }

HRESULT WriteStreamText(IStream* stream, std::string_view text)
{
    while (!text.empty()) {
        // A piece always fits in a ULONG, however long the text is.
        const ULONG chunk = static_cast<ULONG>(std::min<std::size_t>(text.size(), 1u << 20));
        ULONG written = 0;
        const HRESULT hr = stream->Write(text.data(), chunk, &written);
        if (FAILED(hr))
            return hr;
        // A call that succeeds but writes nothing would otherwise repeat forever.
        if (written == 0)
            return E_FAIL;
        text.remove_prefix(written);
    }
    return S_OK;
}

} // namespace printschema
