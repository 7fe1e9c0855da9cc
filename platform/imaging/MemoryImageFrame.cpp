/*
 * Serves the rows of a frame held whole in memory. Row y is the WICRowBytes-sized slice starting
 * at y × rowBytes, so rows may be read in any order, and read again.
 */
#include <cstring>

#include "platform/imaging/ImageFrame.h"

CMemoryImageFrame::CMemoryImageFrame(ImageFrameInfo info, std::vector<std::uint8_t> pixels) : pixels_(std::move(pixels))
{
    info_ = std::move(info);
}

HRESULT CMemoryImageFrame::CopyRow(std::uint32_t y, std::uint8_t* buffer, std::size_t size)
{
    const std::uint64_t rowBytes = WICRowBytes(info_.format, info_.width);
    if (!buffer)
        return E_POINTER;
    // The last test catches a pixel block shorter than height rows.
    if (y >= info_.height || size < rowBytes || (std::uint64_t(y) + 1) * rowBytes > pixels_.size())
        return E_INVALIDARG;
    std::memcpy(buffer, pixels_.data() + y * rowBytes, rowBytes);
    return S_OK;
}
