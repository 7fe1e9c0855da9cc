#pragma once
// Turns one row of a decoded frame into the converter's 8-bit samples: the bytes per pixel and
// colour type of each frame format the converter takes, and the row conversion itself.
#include <cstdint>
#include <vector>

#include "platform/imaging/WICPixelFormat.h"

struct ConverterPixelLayout {
    std::uint8_t bytesPerPixel = 0;  // d of the ConverterImage
    std::uint8_t colourType = 0;
};

// The layout for format; nullopt-like {0, 0} for a format the converter does not take.
ConverterPixelLayout ConverterLayoutOf(WICPixelFormat format);

// The linear-to-8-bit curve (the BT.709 transfer function scaled to 255), truncated.
std::uint8_t LinearTo8Bit(double linear);

class CPixelRowConverter {
public:
    // palette: the frame's colours (0xAARRGGBB) for the indexed formats.
    CPixelRowConverter(WICPixelFormat format, std::uint32_t width, const std::vector<std::uint32_t>& palette);

    // Converts one source row of the frame format into width × bytesPerPixel bytes at out. Rows go
    // in order from the top: an indexed pixel whose index is beyond the palette repeats the colour
    // before it, which carries over from row to row.
    void Convert(const std::uint8_t* source, std::uint8_t* out);

private:
    void ConvertIndexed(const std::uint8_t* source, std::uint8_t* out);

    WICPixelFormat format_;
    std::uint32_t width_;
    const std::vector<std::uint32_t>& palette_;
    std::uint32_t colour_ = 0;  // transparent black before the first pixel
};
