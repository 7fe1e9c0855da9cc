/*
 * Gives the bits per pixel of each frame format and the byte length of a row. The n-channel
 * formats are computed from their place in the enum, where each run goes from fewest to most
 * channels; the other formats come from a table. WICRowBytes builds on WICPixelFormatBits, so any
 * format answered 0 there yields rows of 0 bytes.
 */
#include "platform/imaging/WICPixelFormat.h"

unsigned WICPixelFormatBits(WICPixelFormat format)
{
    // Within a run the channel count rises by one per enum step. WICPixelFormat40bpp5Channels is
    // two steps in, so 8 * (3 + 2) = 40.
    if (format >= WICPixelFormat24bpp3Channels && format <= WICPixelFormat64bpp8Channels)
        return 8 * (3 + (format - WICPixelFormat24bpp3Channels));
    if (format >= WICPixelFormat32bpp3ChannelsAlpha && format <= WICPixelFormat72bpp8ChannelsAlpha)
        return 8 * (4 + (format - WICPixelFormat32bpp3ChannelsAlpha));
    if (format >= WICPixelFormat48bpp3Channels && format <= WICPixelFormat128bpp8Channels)
        return 16 * (3 + (format - WICPixelFormat48bpp3Channels));
    // WICPixelFormat80bpp4ChannelsAlpha is one step in, so 16 * (4 + 1) = 80.
    if (format >= WICPixelFormat64bpp3ChannelsAlpha && format <= WICPixelFormat144bpp8ChannelsAlpha)
        return 16 * (4 + (format - WICPixelFormat64bpp3ChannelsAlpha));
    switch (format) {
    case WICPixelFormat1bppIndexed:
    case WICPixelFormatBlackWhite:
        return 1;
    case WICPixelFormat2bppIndexed:
    case WICPixelFormat2bppGray:
        return 2;
    case WICPixelFormat4bppIndexed:
    case WICPixelFormat4bppGray:
        return 4;
    case WICPixelFormat8bppIndexed:
    case WICPixelFormat8bppGray:
        return 8;
    case WICPixelFormat16bppGray:
    case WICPixelFormat16bppBGR555:
    case WICPixelFormat16bppBGR565:
    case WICPixelFormat16bppGrayFixedPoint:
    case WICPixelFormat16bppGrayHalf:
        return 16;
    case WICPixelFormat24bppBGR:
    case WICPixelFormat24bppRGB:
        return 24;
    case WICPixelFormat32bppBGR:
    case WICPixelFormat32bppBGRA:
    case WICPixelFormat32bppPBGRA:
    case WICPixelFormat32bppBGR101010:
    case WICPixelFormat32bppCMYK:
    case WICPixelFormat32bppGrayFloat:
    case WICPixelFormat32bppGrayFixedPoint:
    case WICPixelFormat32bppRGBE:
        return 32;
    case WICPixelFormat40bppCMYKAlpha:
        return 40;
    case WICPixelFormat48bppRGB:
    case WICPixelFormat48bppRGBFixedPoint:
    case WICPixelFormat48bppRGBHalf:
        return 48;
    case WICPixelFormat64bppRGBA:
    case WICPixelFormat64bppPRGBA:
    case WICPixelFormat64bppCMYK:
    case WICPixelFormat64bppRGBAFixedPoint:
    case WICPixelFormat64bppRGBFixedPoint:
    case WICPixelFormat64bppRGBAHalf:
    case WICPixelFormat64bppRGBHalf:
        return 64;
    case WICPixelFormat80bppCMYKAlpha:
        return 80;
    case WICPixelFormat96bppRGBFixedPoint:
        return 96;
    case WICPixelFormat128bppRGBAFloat:
    case WICPixelFormat128bppRGBFloat:
    case WICPixelFormat128bppPRGBAFloat:
    case WICPixelFormat128bppRGBAFixedPoint:
    case WICPixelFormat128bppRGBFixedPoint:
        return 128;
    default:
        return 0;
    }
}

std::uint64_t WICRowBytes(WICPixelFormat format, std::uint32_t width)
{
    // The result is rounded up to whole bytes in 64 bits: 10 pixels at 1 bit give (10 + 7) / 8 = 2
    // bytes. Even 2^32 - 1 pixels at 144 bits cannot overflow.
    return (std::uint64_t(width) * WICPixelFormatBits(format) + 7) / 8;
}
