#pragma once
// The ConverterImage block that GetXPSImageData hands the converter: a 512-byte header, the pixels
// in 8-bit samples row after row, then the image's ICC profile when it has one.
#include <cstdint>

#include "platform/imaging/ImageFrame.h"
#include "converter/ConverterApi.h"

inline constexpr std::uint32_t kConverterImageHeaderSize = 512;
// The largest block served: a bigger image (such as a header that claims 100000 × 100000 pixels)
// fails before the converter's allocator is asked for anything. 512 MiB holds an A3 page at
// 1200 dpi in RGB.
inline constexpr std::uint64_t kMaxConverterImageBytes = 512ull << 20;
// The header keeps width and height in 16 bits.
inline constexpr std::uint32_t kMaxConverterImageSide = 0xFFFF;

// Builds the block for frame with allocate, converting one row at a time through one source row
// buffer. On success *data owns the block and *size (optional) tells its bytes; on failure *data is
// null and a block already allocated went back through release. The header fields are those of
// docs/converter.md.
HRESULT BuildConverterImage(CImageFrame& frame, ConverterAllocateFn allocate, ConverterReleaseFn release, void** data,
                            std::uint32_t* size = nullptr);
