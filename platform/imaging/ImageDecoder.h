#pragma once
// The image decoding stand-in: the first frame of a PNG, JPEG, TIFF or BMP image read from a stream,
// in the pixel format closest to the image's own (no colour conversion beyond what the format
// needs: a PNG with 8-bit RGBA comes as 32bppBGRA, a CMYK JPEG as 32bppCMYK).
#include <memory>

#include "platform/com/Stream.h"
#include "platform/imaging/ImageFrame.h"

// Reads the image from the stream's current position. The frame keeps its own reference on the
// stream and reads it while rows are copied. WINCODEC_ERR_COMPONENTNOTFOUND when no decoder knows
// the first bytes (also for an empty stream), WINCODEC_ERR_UNKNOWNIMAGEFORMAT for JPEG XR (known,
// not decoded), WINCODEC_ERR_BADIMAGE for a damaged header,
// WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT for a layout no frame format serves.
HRESULT DecodeImageFrame(IStream* stream, std::unique_ptr<CImageFrame>* frame);
