/*
 * Converts one decoded frame to PNG bytes on a stream through libpng. WritePngFrame checks the
 * format with HasRgbReading, sets the header and an optional pHYs chunk, then for each row asks
 * the stop callback, copies the row from the frame, turns it into 8-bit RGB or RGBA with ToRgb and
 * hands it to libpng. Output reaches the stream through WriteBytes, which shares a WriteState with
 * WritePngFrame. Stream, row and cancel failures are all stored in that state before png_error
 * long-jumps back, so the setjmp branch can return the real cause.
 */
#include "platform/imaging/PngWriter.h"

#include <cmath>
#include <functional>
#include <vector>

#include <png.h>

#include "platform/imaging/ImagingResult.h"

namespace {

// Passed to libpng as the I/O pointer. result holds the first failure, from the stream or set by
// WritePngFrame, for the setjmp branch to return.
struct WriteState {
    IStream* stream;
    HRESULT result = S_OK;
};

// Once result has failed, no more bytes reach the stream. png_error then unwinds through
// QuietError to WritePngFrame's setjmp.
void WriteBytes(png_structp png, png_bytep data, png_size_t size)
{
    auto* state = static_cast<WriteState*>(png_get_io_ptr(png));
    ULONG written = 0;
    if (SUCCEEDED(state->result))
        state->result = state->stream->Write(data, static_cast<ULONG>(size), &written);
    if (FAILED(state->result))
        png_error(png, "write");
}

void FlushNothing(png_structp) {}

// A failure ends in the long jump; libpng's own messages are not passed on.
void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietWarning(png_structp, png_const_charp) {}

// Only these two formats get a fourth output channel. The fourth byte of 32bppBGR is dropped.
bool HasAlpha(WICPixelFormat format) { return format == WICPixelFormat32bppBGRA || format == WICPixelFormat64bppRGBA; }

// The formats ToRgb reads.
bool HasRgbReading(WICPixelFormat format)
{
    switch (format) {
    case WICPixelFormatBlackWhite:
    case WICPixelFormat2bppGray:
    case WICPixelFormat4bppGray:
    case WICPixelFormat1bppIndexed:
    case WICPixelFormat2bppIndexed:
    case WICPixelFormat4bppIndexed:
    case WICPixelFormat8bppIndexed:
    case WICPixelFormat8bppGray:
    case WICPixelFormat24bppRGB:
    case WICPixelFormat24bppBGR:
    case WICPixelFormat32bppBGR:
    case WICPixelFormat32bppBGRA:
    case WICPixelFormat16bppGray:
    case WICPixelFormat48bppRGB:
    case WICPixelFormat64bppRGBA: return true;
    default: return false;
    }
}

// One row of a frame of a format HasRgbReading knows as 8-bit RGB(A).
void ToRgb(const ImageFrameInfo& info, const std::uint8_t* row, std::uint8_t* out)
{
    // Palette entries are 0xAARRGGBB, and an index past the end of the palette yields black. The
    // entry's alpha is never written, since indexed formats produce RGB.
    const auto palette = [&](std::uint32_t index, std::uint8_t* to) {
        const std::uint32_t colour = index < info.palette.size() ? info.palette[index] : 0xFF000000u;
        to[0] = static_cast<std::uint8_t>(colour >> 16);
        to[1] = static_cast<std::uint8_t>(colour >> 8);
        to[2] = static_cast<std::uint8_t>(colour);
    };
    for (std::uint32_t x = 0; x < info.width; ++x) {
        std::uint8_t* to = out + x * (HasAlpha(info.format) ? 4 : 3);
        switch (info.format) {
        case WICPixelFormat1bppIndexed: palette((row[x / 8] >> (7 - x % 8)) & 1, to); break;
        // Pixels are packed from the high bits down. For x = 5 the byte is row[1] and the shift is
        // 6 - 2 = 4.
        case WICPixelFormat2bppIndexed: palette((row[x / 4] >> (6 - 2 * (x % 4))) & 3, to); break;
        case WICPixelFormat4bppIndexed: palette((row[x / 2] >> (4 - 4 * (x % 2))) & 15, to); break;
        case WICPixelFormat8bppIndexed: palette(row[x], to); break;
        case WICPixelFormat8bppGray: to[0] = to[1] = to[2] = row[x]; break;
        // Grey levels below 8 bits, spread over 0 to 255.
        case WICPixelFormatBlackWhite: to[0] = to[1] = to[2] = ((row[x / 8] >> (7 - x % 8)) & 1) * 255; break;
        // The multipliers map the top level to 255: 3 * 85 and 15 * 17 both give 255.
        case WICPixelFormat2bppGray: to[0] = to[1] = to[2] = ((row[x / 4] >> (6 - 2 * (x % 4))) & 3) * 85; break;
        case WICPixelFormat4bppGray: to[0] = to[1] = to[2] = ((row[x / 2] >> (4 - 4 * (x % 2))) & 15) * 17; break;
        case WICPixelFormat24bppRGB: to[0] = row[3 * x], to[1] = row[3 * x + 1], to[2] = row[3 * x + 2]; break;
        case WICPixelFormat24bppBGR: to[0] = row[3 * x + 2], to[1] = row[3 * x + 1], to[2] = row[3 * x]; break;
        case WICPixelFormat32bppBGR:
        case WICPixelFormat32bppBGRA:
            to[0] = row[4 * x + 2], to[1] = row[4 * x + 1], to[2] = row[4 * x];
            if (HasAlpha(info.format))
                to[3] = row[4 * x + 3];
            break;
        // 16-bit samples, little-endian: their high bytes.
        case WICPixelFormat16bppGray: to[0] = to[1] = to[2] = row[2 * x + 1]; break;
        case WICPixelFormat48bppRGB: to[0] = row[6 * x + 1], to[1] = row[6 * x + 3], to[2] = row[6 * x + 5]; break;
        case WICPixelFormat64bppRGBA:
            to[0] = row[8 * x + 1], to[1] = row[8 * x + 3], to[2] = row[8 * x + 5], to[3] = row[8 * x + 7];
            break;
        default: break;
        }
    }
}

} // namespace

HRESULT WritePngFrame(CImageFrame& frame, IStream* stream, const std::function<bool()>& stopped)
{
    if (!stream)
        return E_POINTER;
    const ImageFrameInfo& info = frame.Info();
    std::vector<std::uint8_t> row(static_cast<std::size_t>(WICRowBytes(info.format, info.width)));
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(info.width) * 4);
    if (!HasRgbReading(info.format) || info.width == 0 || info.height == 0)
        return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    // QuietError long-jumps at once, so every libpng failure comes back through the setjmp below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
    png_infop pngInfo = png ? png_create_info_struct(png) : nullptr;
    if (!pngInfo) {
        png_destroy_write_struct(&png, nullptr);
        return E_OUTOFMEMORY;
    }
    WriteState state{stream};
    // libpng reports its failures by a long jump; nothing with a destructor lives in between.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &pngInfo);
        // A stored failure wins, whether from the stream, an unreadable row or a cancel. A libpng
        // failure with nothing stored is reported as out of memory.
        return FAILED(state.result) ? state.result : E_OUTOFMEMORY;
    }
    png_set_write_fn(png, &state, WriteBytes, FlushNothing);
    png_set_IHDR(png, pngInfo, info.width, info.height, 8, HasAlpha(info.format) ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Resolutions are per inch and pHYs wants per metre: 96 / 0.0254 = 3779.5, rounded to 3780. A
    // zero resolution writes no pHYs.
    if (info.resolutionX > 0 && info.resolutionY > 0)
        png_set_pHYs(png, pngInfo, static_cast<png_uint_32>(std::lround(info.resolutionX / 0.0254)),
                     static_cast<png_uint_32>(std::lround(info.resolutionY / 0.0254)), PNG_RESOLUTION_METER);
    png_write_info(png, pngInfo);
    for (std::uint32_t y = 0; y < info.height; ++y) {
        // Cancelling takes effect between rows. Its code, or the frame's failure, is stored before
        // png_error jumps away.
        state.result = stopped && stopped() ? HRESULT_FROM_WIN32(ERROR_PRINT_CANCELLED) : frame.CopyRow(y, row.data(), row.size());
        if (FAILED(state.result))
            png_error(png, "row");
        ToRgb(info, row.data(), rgb.data());
        png_write_row(png, rgb.data());
    }
    png_write_end(png, pngInfo);
    png_destroy_write_struct(&png, &pngInfo);
    return S_OK;
}
