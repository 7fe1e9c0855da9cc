#include "tools/GeneratedImage.h"

#include <png.h>

#include <functional>
#include <vector>

namespace {

void AppendToString(png_structp png, png_bytep data, png_size_t size)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

std::string BigEndian(std::uint32_t value, int bytes)
{
    std::string text;
    for (int i = bytes - 1; i >= 0; --i)
        text += static_cast<char>(value >> (8 * i));
    return text;
}

// A PNG chunk with its length and CRC-32 (the standard polynomial, bit by bit: chunks are tiny).
std::string PngChunk(const std::string& type, const std::string& data)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : type + data) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return BigEndian(static_cast<std::uint32_t>(data.size()), 4) + type + data + BigEndian(~crc, 4);
}

// A square PNG of side pixels, row(y) giving each row's samples; empty when libpng fails.
std::string EncodePng(int side, int bitDepth, int colorType, const std::function<const png_byte*(int)>& row)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendToString, nullptr);
    png_set_IHDR(png, info, side, side, bitDepth, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < side; ++y)
        png_write_row(png, row(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace

std::string MakeGradientPng(int side)
{
    std::vector<png_byte> pixels(side * side * 3);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            png_byte* p = &pixels[(y * side + x) * 3];
            const bool band = (x + y) / 8 % 4 == 0;
            p[0] = static_cast<png_byte>(x * 4);
            p[1] = static_cast<png_byte>(band ? 255 : y * 4);
            p[2] = static_cast<png_byte>(255 - x * 2);
        }
    }
    return EncodePng(side, 8, PNG_COLOR_TYPE_RGB, [&](int y) { return &pixels[y * side * 3]; });
}

std::string MakeGreyPng(int side, int bitDepth)
{
    const int rowBytes = (side * bitDepth + 7) / 8;
    std::vector<png_byte> row(static_cast<std::size_t>(rowBytes));
    const int white = (1 << bitDepth) - 1;
    for (int x = side / 2; x < side; ++x) {
        const int bit = x * bitDepth;
        row[bit / 8] = static_cast<png_byte>(row[bit / 8] | (white << (8 - bitDepth - bit % 8)));
    }
    return EncodePng(side, bitDepth, PNG_COLOR_TYPE_GRAY, [&](int) { return row.data(); });
}

std::string MakeClaimingPng(std::uint32_t width, std::uint32_t height, bool alpha)
{
    // 8-bit samples, RGB(A), deflate, no interlace.
    const std::string header = BigEndian(width, 4) + BigEndian(height, 4) + std::string{8, alpha ? '\x06' : '\x02', 0, 0, 0};
    // A zlib stream of one stored block of 64 zero bytes: a few filter bytes and samples.
    const std::string zeros(64, '\0');
    const std::string data = std::string("\x78\x01\x01\x40\x00\xBF\xFF", 7) + zeros + std::string("\x00\x40\x00\x01", 4);
    return std::string("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", data) + PngChunk("IEND", "");
}

std::string MakeClaimingJpeg(std::uint16_t width, std::uint16_t height)
{
    const auto segment = [](unsigned char marker, const std::string& body) {
        return std::string{'\xFF', static_cast<char>(marker)} + BigEndian(static_cast<std::uint32_t>(body.size() + 2), 2) + body;
    };
    // One quantisation table of ones; one Huffman table each for DC and AC with a single one-bit
    // code (difference 0, end of block), so that every 0 bit of the scan is a flat block.
    const std::string quantisation = std::string(1, '\0') + std::string(64, '\x01');
    const std::string frame = std::string{8} + BigEndian(height, 2) + BigEndian(width, 2) + std::string{1, 1, 0x11, 0};
    std::string oneCode(16, '\0');
    oneCode[0] = 1;
    const std::string huffman = std::string(1, '\x00') + oneCode + std::string(1, '\0') + std::string(1, '\x10') + oneCode +
                                std::string(1, '\0');
    const std::string scan = std::string{1, 1, 0x00, 0, 63, 0};
    std::string jpeg = std::string("\xFF\xD8", 2) + segment(0xDB, quantisation) + segment(0xC0, frame) +
                       segment(0xC4, huffman) + segment(0xDA, scan);
    jpeg += std::string(543 - jpeg.size() - 2, '\0');
    return jpeg + std::string("\xFF\xD9", 2);
}
