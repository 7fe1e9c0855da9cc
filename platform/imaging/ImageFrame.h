#pragma once
// One decoded image frame: its size, resolution, pixel format, palette and colour profile, and its
// pixels handed out one row at a time from the top, so a reader needs no more than a row of memory.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/Hresult.h"
#include "platform/imaging/WICPixelFormat.h"

struct ImageFrameInfo {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Dots per inch; 0 when the image does not say.
    double resolutionX = 0;
    double resolutionY = 0;
    WICPixelFormat format = WICPixelFormatDontCare;
    // The colours of an indexed format as 0xAARRGGBB; empty for other formats.
    std::vector<std::uint32_t> palette;
    // The embedded ICC profile's bytes; empty when there is none.
    std::string iccProfile;
};

class CImageFrame {
public:
    virtual ~CImageFrame() = default;

    const ImageFrameInfo& Info() const { return info_; }

    // Copies row y (0 at the top) into buffer, which holds WICRowBytes(format, width) bytes. Rows
    // are asked for in order from 0; another order may fail with E_INVALIDARG. A row that cannot
    // be decoded gives WINCODEC_ERR_BADIMAGE.
    virtual HRESULT CopyRow(std::uint32_t y, std::uint8_t* buffer, std::size_t size) = 0;

protected:
    ImageFrameInfo info_;
};

// A frame whose rows are already in memory, back to back (WICRowBytes each): hand-made images and
// the decoders that must read a whole image at once.
class CMemoryImageFrame final : public CImageFrame {
public:
    // pixels must hold height rows; a shorter block gives E_INVALIDARG from CopyRow.
    CMemoryImageFrame(ImageFrameInfo info, std::vector<std::uint8_t> pixels);

    HRESULT CopyRow(std::uint32_t y, std::uint8_t* buffer, std::size_t size) override;

private:
    std::vector<std::uint8_t> pixels_;
};
