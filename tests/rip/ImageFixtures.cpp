/*
 * Builds the bytes of small PNG and TIFF files in memory for tests. WritePng creates the libpng
 * writer, sends its output into a std::string through Append, and turns libpng errors into
 * exceptions, so MakePng and MakePngHeaderOnly only supply the body that writes chunks.
 * MakeIccProfile builds a profile with no tags, which a test can embed through
 * PngFixture::iccProfile. MakeTiff writes a scratch file with libtiff, then reads it back and
 * removes it.
 */
#include "tests/rip/ImageFixtures.h"

#include <png.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// Write callback: the I/O pointer is the std::string passed to png_set_write_fn in WritePng, so
// every block libpng emits is appended to it in order.
void Append(png_structp png, png_bytep data, png_size_t size)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

// Nothing is held outside the string, so a flush has nothing to do.
void Flush(png_structp) {}

// Error handler: throwing here takes a libpng failure out through WritePng's catch block. Warnings
// are dropped by Ignore.
void Throw(png_structp, png_const_charp message) { throw std::runtime_error(message); }
void Ignore(png_structp, png_const_charp) {}

// Runs body between creating and destroying the write structures, and returns everything written.
// The structures are destroyed on the normal path and on the exception path, and the exception is
// rethrown unchanged.
template <class Body>
std::string WritePng(Body&& body)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Throw, Ignore);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, Append, Flush);
    try {
        body(png, info);
    } catch (...) {
        png_destroy_write_struct(&png, &info);
        throw;
    }
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace

std::string MakePng(const PngFixture& f)
{
    return WritePng([&](png_structp png, png_infop info) {
        png_set_IHDR(png, info, f.width, f.height, f.bitDepth, f.colourType, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // The same density is written for both axes.
        if (f.pixelsPerMetre)
            png_set_pHYs(png, info, f.pixelsPerMetre, f.pixelsPerMetre, PNG_RESOLUTION_METER);
        if (!f.iccProfile.empty())
            png_set_iCCP(png, info, "test", 0, reinterpret_cast<png_const_bytep>(f.iccProfile.data()),
                         static_cast<png_uint_32>(f.iccProfile.size()));
        png_write_info(png, info);
        // pixels must hold height rows of equal length. For example, 4×2 RGB at 8 bits is 24
        // bytes, so 12 per row.
        const std::size_t rowBytes = f.pixels.size() / f.height;
        for (std::uint32_t y = 0; y < f.height; ++y)
            png_write_row(png, f.pixels.data() + y * rowBytes);
        png_write_end(png, info);
    });
}

std::string MakePngHeaderOnly(std::uint32_t width, std::uint32_t height)
{
    return WritePng([&](png_structp png, png_infop info) {
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        // After the header, IDAT and IEND are written directly with png_write_chunk, with no
        // png_write_row or png_write_end. The file therefore claims width × height pixels but
        // carries only this fixed block.
        png_write_info(png, info);
        const png_byte idat[] = "IDAT";
        const png_byte iend[] = "IEND";
        const png_byte data[] = {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};
        png_write_chunk(png, idat, data, sizeof data);
        png_write_chunk(png, iend, nullptr, 0);
    });
}

std::string MakeIccProfile(std::uint32_t size)
{
    std::string profile(size, '\0');
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            profile[at + i] = static_cast<char>(v >> (24 - 8 * i));
    };
    // ICC header fields are big-endian, so put32 writes the top byte first. The first field is the
    // profile's own length, and size must cover every offset written below.
    put32(0, size);
    profile.replace(8, 4, std::string("\x02\x10\x00\x00", 4));  // version 2.1
    // These are the ICC header fields: device class at 12, data colour space at 16, connection
    // space at 20, and the acsp signature at 36.
    profile.replace(12, 4, "mntr");
    profile.replace(16, 4, "RGB ");
    profile.replace(20, 4, "XYZ ");
    profile.replace(36, 4, "acsp");
    // The D50 illuminant: X 0.9642, Y 1.0, Z 0.8249 in s15Fixed16.
    put32(68, 0x0000F6D6);
    put32(72, 0x00010000);
    put32(76, 0x0000D32D);
    // Bytes 128 to 131, the tag count, stay zero, so the profile has no tags. Later bytes get the
    // low byte of i*7; for example, byte 140 gets 980 mod 256, which is 212.
    for (std::size_t i = 132; i < size; ++i)
        profile[i] = static_cast<char>(i * 7);
    return profile;
}

std::string MakeTiff(const TiffFixture& f)
{
    // libtiff writes through a file: a scratch file, read back and removed.
    char path[] = "/tmp/xpschain-fixture-XXXXXX";
    // mkstemp replaces XXXXXX in path and creates the file. The descriptor is closed at once
    // because TIFFOpen reopens the file by name.
    const int fd = mkstemp(path);
    if (fd < 0)
        throw std::runtime_error("no scratch file for a TIFF fixture");
    close(fd);
    TIFF* tiff = TIFFOpen(path, "w");
    if (!tiff) {
        unlink(path);
        throw std::runtime_error("libtiff cannot write a TIFF fixture");
    }
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, f.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, f.height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, f.bitsPerSample);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, f.samplesPerPixel);
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, f.sampleFormat);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, f.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    // A single strip covers all rows, and the data is uncompressed.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, f.height);
    if (f.withExtraSample) {
        const std::uint16_t extra[] = {f.extraSample};
        // EXTRASAMPLES takes a count and an array; here it is one entry, describing the last
        // sample.
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    const std::size_t rowBytes = f.pixels.size() / f.height;
    std::vector<std::uint8_t> row(rowBytes);
    bool written = true;
    // Rows are copied one at a time because TIFFWriteScanline takes a non-const buffer. The loop
    // stops at the first row libtiff rejects.
    for (std::uint32_t y = 0; y < f.height && written; ++y) {
        std::copy_n(f.pixels.begin() + y * rowBytes, rowBytes, row.begin());
        written = TIFFWriteScanline(tiff, row.data(), y, 0) == 1;
    }
    // TIFFClose flushes the file, so it has to come before the read-back. The scratch file is
    // unlinked before the possible throw, so a failed write leaves no file behind.
    TIFFClose(tiff);
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    unlink(path);
    if (!written)
        throw std::runtime_error("libtiff did not write a TIFF fixture's rows");
    return bytes.str();
}
