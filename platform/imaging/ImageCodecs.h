#pragma once
// The decoders behind DecodeImageFrame, one per file format; the stream is positioned at the
// image's first byte.
#include <memory>
#include <utility>

#include "platform/com/ComPtr.h"
#include "platform/com/Stream.h"
#include "platform/imaging/ImageFrame.h"

HRESULT DecodePngFrame(const ComPtr<IStream>& stream, std::unique_ptr<CImageFrame>* frame);
HRESULT DecodeJpegFrame(const ComPtr<IStream>& stream, std::unique_ptr<CImageFrame>* frame);
HRESULT DecodeTiffFrame(const ComPtr<IStream>& stream, std::unique_ptr<CImageFrame>* frame);
HRESULT DecodeBmpFrame(const ComPtr<IStream>& stream, std::unique_ptr<CImageFrame>* frame);

// A format's frame made on stream and opened (its header read); *frame receives it only then.
template <class Frame>
HRESULT OpenFrame(const ComPtr<IStream>& stream, std::unique_ptr<CImageFrame>* frame)
{
    auto opened = std::make_unique<Frame>(stream);
    const HRESULT hr = opened->Open();
    if (SUCCEEDED(hr))
        *frame = std::move(opened);
    return hr;
}

// Reads exactly size bytes, or fails: a short read is WINCODEC_ERR_BADIMAGE.
HRESULT ReadExactly(IStream* stream, void* buffer, ULONG size);
