/*
 * Chooses a decoder from an image's first bytes and supplies the exact-length reads the decoders
 * use. DecodeImageFrame peeks at up to eight bytes, seeks back to where the stream stood, then
 * hands the stream to the PNG, JPEG, TIFF or BMP decoder.
 */
#include "platform/imaging/ImageDecoder.h"

#include <cstring>

#include "platform/com/XDException.h"
#include "platform/imaging/ImageCodecs.h"
#include "platform/imaging/ImagingResult.h"

HRESULT ReadExactly(IStream* stream, void* buffer, ULONG size)
{
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    // Read may return fewer bytes than asked, so the loop continues until size is reached. A read
    // of zero bytes means the stream ended early.
    while (size > 0) {
        ULONG read = 0;
        const HRESULT hr = stream->Read(bytes, size, &read);
        if (FAILED(hr))
            return hr;
        if (read == 0)
            return WINCODEC_ERR_BADIMAGE;
        bytes += read;
        size -= read;
    }
    return S_OK;
}

HRESULT DecodeImageFrame(IStream* stream, std::unique_ptr<CImageFrame>* frame)
{
    if (!stream || !frame)
        return E_POINTER;
    // Cleared first so that any failure leaves *frame empty.
    frame->reset();
    return GuardResult([&]() -> HRESULT {
        std::uint64_t start = 0;
        HRESULT hr = stream->Seek(0, STREAM_SEEK_CUR, &start);
        // Zeroed, and each test checks read first, so a stream shorter than a signature cannot
        // match it.
        std::uint8_t magic[8] = {};
        ULONG read = 0;
        if (SUCCEEDED(hr))
            hr = stream->Read(magic, sizeof magic, &read);
        if (SUCCEEDED(hr))
            hr = stream->Seek(static_cast<std::int64_t>(start), STREAM_SEEK_SET, nullptr);
        if (FAILED(hr))
            return hr;
        ComPtr<IStream> held(stream);
        static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        if (read >= 8 && std::memcmp(magic, kPng, 8) == 0)
            return DecodePngFrame(held, frame);
        if (read >= 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF)
            return DecodeJpegFrame(held, frame);
        // JPEG XR is not decoded: the one decoder Debian ships aborts the process on damaged headers.
        if (read >= 4 && magic[0] == 'I' && magic[1] == 'I' && magic[2] == 0xBC)
            return WINCODEC_ERR_UNKNOWNIMAGEFORMAT;
        // TIFF is "II" followed by 42 (or 43 for BigTIFF) and 0, little-endian, or "MM", 0, then
        // 42 or 43, big-endian.
        if (read >= 4 && ((magic[0] == 'I' && magic[1] == 'I' && (magic[2] == 42 || magic[2] == 43) && magic[3] == 0) ||
                          (magic[0] == 'M' && magic[1] == 'M' && magic[2] == 0 && (magic[3] == 42 || magic[3] == 43))))
            return DecodeTiffFrame(held, frame);
        if (read >= 2 && magic[0] == 'B' && magic[1] == 'M')
            return DecodeBmpFrame(held, frame);
        // An empty stream reads 0 bytes and also ends up here.
        return WINCODEC_ERR_COMPONENTNOTFOUND;
    });
}
