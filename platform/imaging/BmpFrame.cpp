// Windows bitmaps (BMP): 1, 4 and 8 bits with a palette, 24 and 32 bits, bottom-up or top-down,
// uncompressed (32 bits also with the plain bit fields). No kept library decodes them, and the
// format is a header and rows: the whole image is read at once.
#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/imaging/ImageCodecs.h"
#include "platform/imaging/ImagingResult.h"

namespace {

// The compression field values accepted: uncompressed, and bit fields, which are allowed only with
// 32 bits.
constexpr std::uint32_t kBiRgb = 0, kBiBitFields = 3;

// Byte 3 is widened to unsigned before the shift so that its top bit does not land in the sign of
// an int.
std::uint32_t Le32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

} // namespace

HRESULT DecodeBmpFrame(const ComPtr<IStream>& stream, std::unique_ptr<CImageFrame>* frame)
{
    // Offsets in the file count from its first byte, where the stream stands now.
    std::uint64_t start = 0;
    // The starting position is kept because the pixel offset and palette position are relative to
    // the file's first byte, which need not be the stream's first byte.
    HRESULT hr = stream->Seek(0, STREAM_SEEK_CUR, &start);
    std::uint8_t fileHeader[14];
    if (SUCCEEDED(hr))
        hr = ReadExactly(stream.Get(), fileHeader, sizeof fileHeader);
    std::uint8_t info[40];
    if (SUCCEEDED(hr))
        hr = ReadExactly(stream.Get(), info, sizeof info);
    if (FAILED(hr))
        return hr;
    const std::uint32_t pixelOffset = Le32(fileHeader + 10), headerSize = Le32(info);
    const auto width = static_cast<std::int32_t>(Le32(info + 4)), height = static_cast<std::int32_t>(Le32(info + 8));
    const std::uint16_t bits = Le16(info + 14);
    const std::uint32_t compression = Le32(info + 16);
    const auto pixelsPerMeterX = static_cast<std::int32_t>(Le32(info + 24));
    const auto pixelsPerMeterY = static_cast<std::int32_t>(Le32(info + 28));
    std::uint32_t colours = Le32(info + 32);
    // Refuses a header shorter than 40 bytes, a plane count other than 1, a width of 0 or less, a
    // zero height, and the minimum int32 height, whose negation would overflow.
    if (headerSize < 40 || Le16(info + 12) != 1 || width <= 0 || height == 0 || height == std::numeric_limits<std::int32_t>::min())
        return WINCODEC_ERR_BADIMAGE;
    if (compression != kBiRgb && !(compression == kBiBitFields && bits == 32))
        return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;

    ImageFrameInfo frameInfo;
    frameInfo.width = static_cast<std::uint32_t>(width);
    frameInfo.height = static_cast<std::uint32_t>(height < 0 ? -height : height);
    // Pixels per metre to dots per inch: 3780 × 0.0254 ≈ 96.01. A zero or negative value gives 0
    // (unknown).
    frameInfo.resolutionX = pixelsPerMeterX > 0 ? pixelsPerMeterX * 0.0254 : 0;
    frameInfo.resolutionY = pixelsPerMeterY > 0 ? pixelsPerMeterY * 0.0254 : 0;
    switch (bits) {
    case 1: frameInfo.format = WICPixelFormat1bppIndexed; break;
    case 4: frameInfo.format = WICPixelFormat4bppIndexed; break;
    case 8: frameInfo.format = WICPixelFormat8bppIndexed; break;
    case 24: frameInfo.format = WICPixelFormat24bppBGR; break;
    case 32: frameInfo.format = WICPixelFormat32bppBGR; break;
    default: return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    }
    const std::uint64_t rowBytes = WICRowBytes(frameInfo.format, frameInfo.width);
    // Stored rows are padded to a multiple of 4 bytes: width 3 at 24 bits gives (72 + 31) / 32 × 4
    // = 12 bytes, of which 9 are pixels. The height check divides by the larger of the stored and
    // output row sizes, so neither buffer can exceed kMaxWholeImageBytes.
    const std::uint64_t storedRowBytes = (static_cast<std::uint64_t>(frameInfo.width) * bits + 31) / 32 * 4;
    if (frameInfo.height > kMaxWholeImageBytes / std::max(rowBytes, storedRowBytes))
        return WINCODEC_ERR_IMAGESIZEOUTOFRANGE;

    // The palette follows the header (and the three masks of a 40-byte bit-field header).
    std::uint64_t at = 14 + headerSize + (compression == kBiBitFields && headerSize == 40 ? 12 : 0);
    // A colour count of 0, or one above what the bit depth can index, is taken as the full table:
    // 256 entries for 8 bits.
    if (bits <= 8) {
        if (colours == 0 || colours > (1u << bits))
            colours = 1u << bits;
        std::vector<std::uint8_t> palette(colours * 4);
        hr = stream->Seek(static_cast<std::int64_t>(start + at), STREAM_SEEK_SET, nullptr);
        if (SUCCEEDED(hr))
            hr = ReadExactly(stream.Get(), palette.data(), static_cast<ULONG>(palette.size()));
        if (FAILED(hr))
            return hr;
        // Each entry is stored as blue, green, red, reserved. The reserved byte is dropped and
        // every entry is made opaque.
        for (std::uint32_t i = 0; i < colours; ++i)
            frameInfo.palette.push_back(0xFF000000u | (palette[i * 4 + 2] << 16) | (palette[i * 4 + 1] << 8) | palette[i * 4]);
    }
    std::vector<std::uint8_t> stored(static_cast<std::size_t>(storedRowBytes * frameInfo.height));
    hr = stream->Seek(static_cast<std::int64_t>(start + pixelOffset), STREAM_SEEK_SET, nullptr);
    if (SUCCEEDED(hr))
        hr = ReadExactly(stream.Get(), stored.data(), static_cast<ULONG>(stored.size()));
    if (FAILED(hr))
        return hr;
    // Rows from the top; a positive height stores them bottom-up.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rowBytes * frameInfo.height));
    for (std::uint32_t y = 0; y < frameInfo.height; ++y) {
        // With a positive height the rows are stored bottom-up: for height 4, output row 0 comes
        // from stored row 3.
        const std::uint32_t from = height > 0 ? frameInfo.height - 1 - y : y;
        // Only rowBytes of each padded stored row are copied, so the padding bytes are dropped.
        std::memcpy(pixels.data() + y * rowBytes, stored.data() + from * storedRowBytes, static_cast<std::size_t>(rowBytes));
    }
    *frame = std::make_unique<CMemoryImageFrame>(std::move(frameInfo), std::move(pixels));
    return S_OK;
}
