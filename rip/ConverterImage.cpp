/*
 * Builds one block holding a fixed-size header, then the frame's pixels converted row by row, then
 * the frame's ICC profile when it has one. The memory comes from the caller's allocate function.
 * Sizes are checked in 64 bits against the limits before anything is allocated. A row that fails
 * to copy after allocation hands the block back through release, and *data stays null.
 */
#include "rip/ConverterImage.h"

#include <cmath>
#include <cstring>

#include "platform/com/XDException.h"
#include "platform/imaging/ImagingResult.h"
#include "rip/PixelRowConverter.h"

namespace {

void PutLittle16(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void PutBig32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// Whole dots per inch at offset, the fraction × 65536 at fractionOffset.
void PutResolution(std::uint8_t* header, std::size_t offset, std::size_t fractionOffset, double dpi)
{
    // For 300.5 dpi, 300 and 32768 (0.5 × 65536) are stored; the whole part is taken modulo 65536
    // to fit 16 bits.
    const double whole = std::floor(dpi);
    PutLittle16(header + offset, static_cast<std::uint32_t>(std::fmod(whole, 65536.0)));
    PutLittle16(header + fractionOffset, static_cast<std::uint32_t>((dpi - whole) * 65536));
}

} // namespace

HRESULT BuildConverterImage(CImageFrame& frame, ConverterAllocateFn allocate, ConverterReleaseFn release, void** data,
                            std::uint32_t* size)
{
    if (!data || !allocate || !release)
        return E_POINTER;
    *data = nullptr;
    const ImageFrameInfo& info = frame.Info();
    const ConverterPixelLayout layout = ConverterLayoutOf(info.format);
    // Zero bytes per pixel marks a format the converter cannot write.
    if (layout.bytesPerPixel == 0)
        return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    // Formats at or below 8bppIndexed in this ordering cannot be converted without a palette.
    if (info.format <= WICPixelFormat8bppIndexed && info.palette.empty())
        return WINCODEC_ERR_PALETTEUNAVAILABLE;
    if (info.width > kMaxConverterImageSide || info.height > kMaxConverterImageSide)
        return WINCODEC_ERR_IMAGESIZEOUTOFRANGE;
    // Computed in 64 bits: 3 bytes per pixel at 100 by 50 gives 15000, and the total adds the
    // header and the profile before the limit check.
    const std::uint64_t pixelBytes = std::uint64_t(layout.bytesPerPixel) * info.width * info.height;
    const std::uint64_t total = kConverterImageHeaderSize + pixelBytes + info.iccProfile.size();
    if (total > kMaxConverterImageBytes)
        return WINCODEC_ERR_IMAGESIZEOUTOFRANGE;

    return GuardResult([&]() -> HRESULT {
        // Made before the block is allocated, so a failure here leaves no block to release.
        std::vector<std::uint8_t> row(WICRowBytes(info.format, info.width));
        auto* block = static_cast<std::uint8_t*>(allocate(static_cast<std::uint32_t>(total)));
        if (!block)
            return E_OUTOFMEMORY;
        std::uint8_t* header = block;
        std::memset(header, 0, kConverterImageHeaderSize);
        std::memcpy(header, "TITN", 4);
        header[4] = 6;
        header[6] = 28;
        PutLittle16(header + 8, info.width);
        PutLittle16(header + 10, info.height);
        // A zero horizontal resolution means unknown, and both axes then get 96.
        const bool unknownResolution = info.resolutionX == 0;
        PutResolution(header, 12, 32, unknownResolution ? 96 : info.resolutionX);
        PutResolution(header, 14, 34, unknownResolution ? 96 : info.resolutionY);
        header[16] = layout.bytesPerPixel;
        header[17] = layout.colourType;
        header[20] = 1;
        header[21] = 0x31;
        if (!info.iccProfile.empty()) {
            // The profile follows the pixels; its offset from the block's start and its length go
            // big-endian at bytes 24 and 28.
            std::memcpy(block + kConverterImageHeaderSize + pixelBytes, info.iccProfile.data(), info.iccProfile.size());
            header[23] = 2;
            PutBig32(header + 24, static_cast<std::uint32_t>(kConverterImageHeaderSize + pixelBytes));
            PutBig32(header + 28, static_cast<std::uint32_t>(info.iccProfile.size()));
        }
        CPixelRowConverter converter(info.format, info.width, info.palette);
        const std::uint64_t outRow = std::uint64_t(layout.bytesPerPixel) * info.width;
        // Each source row is read into row, then converted into its own slot of outRow bytes after
        // the header.
        for (std::uint32_t y = 0; y < info.height; ++y) {
            if (const HRESULT hr = frame.CopyRow(y, row.data(), row.size()); FAILED(hr)) {
                release(block);
                return hr;
            }
            converter.Convert(row.data(), block + kConverterImageHeaderSize + y * outRow);
        }
        *data = block;
        // size is optional; data is not.
        if (size)
            *size = static_cast<std::uint32_t>(total);
        return S_OK;
    });
}
