// BMP files decoded into frames, and frames written back as PNG files that keep their resolution.
#include <gtest/gtest.h>

#include "platform/com/ComPtr.h"
#include "platform/imaging/ImageDecoder.h"
#include "platform/imaging/ImagingResult.h"
#include "platform/imaging/PngWriter.h"

namespace {

// Writes the low `bytes` bytes of value, least significant first, as BMP header fields are stored.
std::string Le(std::uint32_t value, int bytes)
{
    std::string text;
    for (int i = 0; i < bytes; ++i)
        text += static_cast<char>(value >> (8 * i));
    return text;
}

// A BMP of the given header values around palette and rows (as stored).
std::string Bmp(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t compression,
                const std::string& palette, const std::string& rows, std::uint32_t pixelsPerMeter = 2835)
{
    // The pixel data starts after the 14-byte file header, the 40-byte info header and the
    // palette. The file size adds the rows.
    const std::uint32_t offset = 54 + static_cast<std::uint32_t>(palette.size());
    // The fields in order are signature, file size, reserved, data offset, header size, width,
    // height, one plane, bits, compression, image size, both resolutions, then the palette entry
    // count (4 bytes an entry) and the important-colour count.
    return "BM" + Le(offset + static_cast<std::uint32_t>(rows.size()), 4) + Le(0, 4) + Le(offset, 4) + Le(40, 4) +
           Le(static_cast<std::uint32_t>(width), 4) + Le(static_cast<std::uint32_t>(height), 4) + Le(1, 2) + Le(bits, 2) +
           Le(compression, 4) + Le(static_cast<std::uint32_t>(rows.size()), 4) + Le(pixelsPerMeter, 4) +
           Le(pixelsPerMeter, 4) + Le(static_cast<std::uint32_t>(palette.size() / 4), 4) + Le(0, 4) + palette + rows;
}

// Returns the stream-creation failure if there is one, otherwise the decoder's result.
HRESULT Decode(const std::string& bytes, std::unique_ptr<CImageFrame>* frame)
{
    ComPtr<IStream> stream;
    const HRESULT hr = CreateStreamOnText(bytes, stream.Put());
    return FAILED(hr) ? hr : DecodeImageFrame(stream.Get(), frame);
}

std::string Row(CImageFrame& frame, std::uint32_t y)
{
    // Sized by WICRowBytes for the frame's format and width, so it holds one unpadded row. A
    // failed copy is recorded as a test failure, but the row is still returned.
    std::string row(static_cast<std::size_t>(WICRowBytes(frame.Info().format, frame.Info().width)), '\0');
    EXPECT_EQ(S_OK, frame.CopyRow(y, reinterpret_cast<std::uint8_t*>(row.data()), row.size()));
    return row;
}

} // namespace

TEST(BmpTest, RowsComeFromTheTopWhicheverWayTheyAreStored)
{
    // 2 × 2, 24 bits, bottom-up: the stored first row is the bottom one.
    const std::string bottomUp = Bmp(2, 2, 24, 0, "", std::string("\x01\x02\x03\x04\x05\x06\0\0", 8) + std::string("\x0A\x0B\x0C\x0D\x0E\x0F\0\0", 8));
    std::unique_ptr<CImageFrame> frame;
    ASSERT_EQ(S_OK, Decode(bottomUp, &frame));
    EXPECT_EQ(WICPixelFormat24bppBGR, frame->Info().format);
    // The default 2835 pixels per metre × 0.0254 gives 72 dpi.
    EXPECT_NEAR(72.0, frame->Info().resolutionX, 0.01);
    EXPECT_EQ(std::string("\x0A\x0B\x0C\x0D\x0E\x0F", 6), Row(*frame, 0));
    EXPECT_EQ(std::string("\x01\x02\x03\x04\x05\x06", 6), Row(*frame, 1));

    // 3 × 2, 8 bits with a palette, top-down (negative height).
    const std::string palette = std::string("\x00\x00\xFF\x00", 4) + std::string("\xFF\x00\x00\x00", 4);
    // Three 8-bit pixels take 3 bytes padded to 4, and with the negative height row 0 is the first
    // stored row.
    ASSERT_EQ(S_OK, Decode(Bmp(3, -2, 8, 0, palette, std::string("\x00\x01\x00\0\x01\x01\x01\0", 8)), &frame));
    EXPECT_EQ(WICPixelFormat8bppIndexed, frame->Info().format);
    // Each 4-byte palette entry comes back as one 32-bit value.
    EXPECT_EQ((std::vector<std::uint32_t>{0xFFFF0000u, 0xFF0000FFu}), frame->Info().palette);
    EXPECT_EQ(std::string("\x00\x01\x00", 3), Row(*frame, 0));
}

TEST(BmpTest, WhatIsNotAPlainBitmapIsRefused)
{
    std::unique_ptr<CImageFrame> frame;
    struct Case {
        const char* name;
        std::string bytes;
        HRESULT expected;
    };
    // "RowsCutShort" needs 4 rows of 12 bytes (48) but gives 20. "Huge" gives no rows, yet it is
    // refused for its size rather than as a bad image. The same frame pointer is reused across all
    // cases.
    const Case cases[] = {
        {"RunLengthEncoded", Bmp(2, 2, 8, 1, std::string(8, '\0'), std::string(8, '\0')), WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT},
        {"SixteenBits", Bmp(2, 2, 16, 0, "", std::string(8, '\0')), WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT},
        {"NoWidth", Bmp(0, 2, 24, 0, "", ""), WINCODEC_ERR_BADIMAGE},
        {"RowsCutShort", Bmp(4, 4, 24, 0, "", std::string(20, '\0')), WINCODEC_ERR_BADIMAGE},
        {"Huge", Bmp(0x7FFFFFFF, 0x7FFFFFFF, 32, 0, "", ""), WINCODEC_ERR_IMAGESIZEOUTOFRANGE},
        {"HeaderOnly", std::string("BM\0\0", 4), WINCODEC_ERR_BADIMAGE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Decode(c.bytes, &frame)) << c.name;
}

TEST(PngWriterTest, AFrameIsWrittenWithItsResolutionAndReadsBackTheSame)
{
    const std::string palette = std::string("\x00\x00\xFF\x00", 4) + std::string("\xFF\x00\x00\x00", 4);
    std::unique_ptr<CImageFrame> frame;
    // 11811 pixels per metre is 300 dpi (11811 × 0.0254 ≈ 300), which must survive the write.
    ASSERT_EQ(S_OK, Decode(Bmp(3, -2, 8, 0, palette, std::string("\x00\x01\x00\0\x01\x01\x01\0", 8), 11811), &frame));
    ComPtr<IStream> png;
    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(png.Put()));
    ASSERT_EQ(S_OK, WritePngFrame(*frame, png.Get()));
    ASSERT_EQ(S_OK, png->Seek(0, STREAM_SEEK_SET, nullptr));
    std::unique_ptr<CImageFrame> back;
    ASSERT_EQ(S_OK, DecodeImageFrame(png.Get(), &back));
    EXPECT_EQ(3u, back->Info().width);
    EXPECT_EQ(2u, back->Info().height);
    EXPECT_NEAR(300.0, back->Info().resolutionX, 0.01);
    EXPECT_NEAR(300.0, back->Info().resolutionY, 0.01);
    // The indexed frame comes back as 24-bit RGB, so its palette is expanded into 3 bytes per
    // pixel, 9 per row.
    EXPECT_EQ(WICPixelFormat24bppRGB, back->Info().format);
    EXPECT_EQ(std::string("\xFF\x00\x00\x00\x00\xFF\xFF\x00\x00", 9), Row(*back, 0));

    // 16-bit samples keep their high bytes.
    ImageFrameInfo deep;
    deep.width = deep.height = 1;
    deep.format = WICPixelFormat48bppRGB;
    // One 48-bit pixel: three samples of two bytes each. Its info states no resolution.
    CMemoryImageFrame deepFrame(deep, {0x01, 0x80, 0x02, 0x40, 0x03, 0x20});
    ComPtr<IStream> deepPng;
    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(deepPng.Put()));
    ASSERT_EQ(S_OK, WritePngFrame(deepFrame, deepPng.Get()));
    ASSERT_EQ(S_OK, deepPng->Seek(0, STREAM_SEEK_SET, nullptr));
    ASSERT_EQ(S_OK, DecodeImageFrame(deepPng.Get(), &back));
    EXPECT_EQ(0.0, back->Info().resolutionX) << "no resolution stated, none written";
    EXPECT_EQ(std::string("\x80\x40\x20", 3), Row(*back, 0));

    ImageFrameInfo cmyk;
    cmyk.width = cmyk.height = 1;
    cmyk.format = WICPixelFormat32bppCMYK;
    CMemoryImageFrame unsupported(cmyk, std::vector<std::uint8_t>(4));
    // A CMYK frame is refused with the unsupported-format result. The already written png stream
    // is reused as the target.
    EXPECT_EQ(WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT, WritePngFrame(unsupported, png.Get()));
}
