#pragma once
// Small images made inside the tests with libpng and libtiff.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct PngFixture {
    PngFixture(std::uint32_t w, std::uint32_t h, int type, int depth, std::vector<std::uint8_t> rows)
        : width(w), height(h), colourType(type), bitDepth(depth), pixels(std::move(rows)) {}

    std::uint32_t width;
    std::uint32_t height;
    int colourType;  // PNG_COLOR_TYPE_*: 0 grey, 2 RGB
    int bitDepth;
    std::vector<std::uint8_t> pixels;  // rows back to back, as PNG stores them
    std::uint32_t pixelsPerMetre = 0;  // no pHYs chunk when 0
    std::string iccProfile;            // no iCCP chunk when empty
};

// The PNG file of the fixture.
std::string MakePng(const PngFixture& fixture);
// A PNG whose header claims width × height pixels, with one tiny IDAT chunk and no real rows.
std::string MakePngHeaderOnly(std::uint32_t width, std::uint32_t height);
// An RGB ICC profile of size bytes that PNG's iCCP checks accept: a valid header, no tags.
std::string MakeIccProfile(std::uint32_t size);

struct TiffFixture {
    std::uint32_t width;
    std::uint32_t height;
    std::uint16_t bitsPerSample;
    std::uint16_t samplesPerPixel;
    std::uint16_t sampleFormat;        // SAMPLEFORMAT_*: 1 unsigned integer, 3 IEEE float
    std::uint16_t photometric;         // PHOTOMETRIC_*: 1 min-is-black, 2 RGB
    std::uint16_t extraSample;         // EXTRASAMPLE_* of the last sample; none when 0 and no extra sample
    bool withExtraSample;
    std::vector<std::uint8_t> pixels;  // rows back to back, samples in the machine's byte order
};

// The TIFF file of the fixture: one strip, no compression.
std::string MakeTiff(const TiffFixture& fixture);
