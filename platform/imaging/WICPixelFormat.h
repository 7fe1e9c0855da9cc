#pragma once
// The pixel formats a decoded image frame comes in, named as the image decoding service names them
// (GUID_WICPixelFormat24bppBGR is WICPixelFormat24bppBGR). Multi-byte samples are little-endian;
// the n-channel formats hold n channels and, with "Alpha", one more.
#include <cstdint>

enum WICPixelFormat : std::uint8_t {
    WICPixelFormatDontCare,
    WICPixelFormat1bppIndexed,
    WICPixelFormat2bppIndexed,
    WICPixelFormat4bppIndexed,
    WICPixelFormat8bppIndexed,
    WICPixelFormatBlackWhite,
    WICPixelFormat2bppGray,
    WICPixelFormat4bppGray,
    WICPixelFormat8bppGray,
    WICPixelFormat16bppGray,
    WICPixelFormat16bppBGR555,
    WICPixelFormat16bppBGR565,
    WICPixelFormat24bppBGR,
    WICPixelFormat32bppBGR,
    WICPixelFormat24bppRGB,
    WICPixelFormat32bppBGRA,
    WICPixelFormat32bppPBGRA,
    WICPixelFormat32bppBGR101010,
    WICPixelFormat48bppRGB,
    WICPixelFormat64bppRGBA,
    WICPixelFormat64bppPRGBA,
    WICPixelFormat32bppCMYK,
    WICPixelFormat40bppCMYKAlpha,
    WICPixelFormat64bppCMYK,
    WICPixelFormat80bppCMYKAlpha,
    WICPixelFormat32bppGrayFloat,
    WICPixelFormat128bppRGBAFloat,
    WICPixelFormat128bppRGBFloat,
    WICPixelFormat128bppPRGBAFloat,
    WICPixelFormat16bppGrayFixedPoint,
    WICPixelFormat48bppRGBFixedPoint,
    WICPixelFormat64bppRGBAFixedPoint,
    WICPixelFormat64bppRGBFixedPoint,
    WICPixelFormat32bppGrayFixedPoint,
    WICPixelFormat96bppRGBFixedPoint,
    WICPixelFormat128bppRGBAFixedPoint,
    WICPixelFormat128bppRGBFixedPoint,
    WICPixelFormat16bppGrayHalf,
    WICPixelFormat48bppRGBHalf,
    WICPixelFormat64bppRGBAHalf,
    WICPixelFormat64bppRGBHalf,
    WICPixelFormat32bppRGBE,
    // 8-bit channels: 3 to 8 channels, then the same with alpha.
    WICPixelFormat24bpp3Channels,
    WICPixelFormat32bpp4Channels,
    WICPixelFormat40bpp5Channels,
    WICPixelFormat48bpp6Channels,
    WICPixelFormat56bpp7Channels,
    WICPixelFormat64bpp8Channels,
    WICPixelFormat32bpp3ChannelsAlpha,
    WICPixelFormat40bpp4ChannelsAlpha,
    WICPixelFormat48bpp5ChannelsAlpha,
    WICPixelFormat56bpp6ChannelsAlpha,
    WICPixelFormat64bpp7ChannelsAlpha,
    WICPixelFormat72bpp8ChannelsAlpha,
    // 16-bit channels.
    WICPixelFormat48bpp3Channels,
    WICPixelFormat64bpp4Channels,
    WICPixelFormat80bpp5Channels,
    WICPixelFormat96bpp6Channels,
    WICPixelFormat112bpp7Channels,
    WICPixelFormat128bpp8Channels,
    WICPixelFormat64bpp3ChannelsAlpha,
    WICPixelFormat80bpp4ChannelsAlpha,
    WICPixelFormat96bpp5ChannelsAlpha,
    WICPixelFormat112bpp6ChannelsAlpha,
    WICPixelFormat128bpp7ChannelsAlpha,
    WICPixelFormat144bpp8ChannelsAlpha,
    WICPixelFormatCount
};

// Bits of one pixel; 0 for WICPixelFormatDontCare and values out of range.
unsigned WICPixelFormatBits(WICPixelFormat format);

// Bytes of one row of width pixels: rows start on a byte.
std::uint64_t WICRowBytes(WICPixelFormat format, std::uint32_t width);
