#pragma once
// The decoders behind DecodeImageFrame, one per file format; the stream is positioned at the
// image's first byte.
#include <memory>

#include "platform/com/ComPtr.h"
#include "platform/com/Stream.h"
#include "platform/imaging/ImageFrame.h"

HRESULT DecodePngFrame(const ComPtr<IStream>& stream, std::unique_ptr<CImageFrame>* frame);
HRESULT DecodeJpegFrame(const ComPtr<IStream>& stream, std::unique_ptr<CImageFrame>* frame);
HRESULT DecodeTiffFrame(const ComPtr<IStream>& stream, std::unique_ptr<CImageFrame>* frame);

// Reads exactly size bytes, or fails: a short read is WINCODEC_ERR_BADIMAGE.
HRESULT ReadExactly(IStream* stream, void* buffer, ULONG size);
