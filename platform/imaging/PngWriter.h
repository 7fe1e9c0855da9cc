#pragma once
// Writes an image frame as a PNG with its resolution (the pHYs chunk), as the image encoding
// service would: 8-bit RGB, or RGBA when the frame has alpha (16-bit samples keep their high byte).
#include <functional>

#include "platform/com/Stream.h"
#include "platform/imaging/ImageFrame.h"

// Appends the PNG to stream. WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT for a frame format without a
// plain RGB reading (CMYK, n-channel, floating point); the frame's failure when a row cannot be
// read; E_OUTOFMEMORY or the stream's failure otherwise. stopped (may be empty) is asked before
// each row: HRESULT_FROM_WIN32(ERROR_PRINT_CANCELLED) once it answers true.
HRESULT WritePngFrame(CImageFrame& frame, IStream* stream, const std::function<bool()>& stopped = {});
