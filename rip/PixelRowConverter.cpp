/*
 * Converts one row of a decoded frame into the 8-bit samples the converter takes, and tells the
 * converter how many bytes each output pixel has and which colour type it carries.
 * ConverterLayoutOf and Convert consult the same three tables in the same order: the n-channel
 * ranges, then the curve layouts, then the per-format switch. That keeps a format's output size
 * and its row conversion in agreement. Floating, fixed-point and half samples all pass through one
 * linear-to-8-bit curve, while integer samples keep their high byte or are scaled. Only indexed
 * rows keep state between calls, namely the last palette colour used.
 */
#include "rip/PixelRowConverter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Little-endian reads, with the byte at p as the lowest: U16 of bytes 0x34, 0x12 is 0x1234.
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t U32(const std::uint8_t* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24; }

// Reads a native float through memcpy, so p needs no alignment.
double Float32(const std::uint8_t* p)
{
    float value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// A set top bit gives 0; otherwise the value is divided by 8191. So 8191 reads as 1.0, and 0x2000
// as just above it, which the curve then holds at 255.
double Fixed16(const std::uint8_t* p)
{
    const std::uint16_t v = U16(p);
    return (v & 0x8000) ? 0.0 : v / 8191.0;
}

// Same rule on 32 bits: a set top bit gives 0, otherwise the value is divided by 16777215.
double Fixed32(const std::uint8_t* p)
{
    const std::uint32_t v = U32(p);
    return (v & 0x80000000u) ? 0.0 : v / 16777215.0;
}

// The curve value before truncation.
double Curve(double f)
{
    // NaN fails f > 0 and lands here together with zero and the negatives.
    if (!(f > 0))
        return 0;
    // Below 0.018 the curve is a straight line of slope 4.5 × 255. For example, 0.01 gives 11.475,
    // which LinearTo8Bit truncates to 11.
    if (f < 0.018)
        return f * 1147.5;
    if (f >= 1)
        return 255;
    // For example, 0.5 gives (1.099 × 0.732 − 0.099) × 255 ≈ 179.9, so LinearTo8Bit yields 179.
    return (1.099 * std::pow(f, 0.45) - 0.099) * 255;
}

// A half float through the curve; an exponent field of 31 (infinity, not a number) is 255 as it is.
std::uint8_t Half(const std::uint8_t* p)
{
    const std::uint16_t v = U16(p);
    // The sign bit alone decides, so every negative half, negative zero included, gives 0.
    if (v & 0x8000)
        return 0;
    const int exponent = (v >> 10) & 0x1F;
    if (exponent == 31)
        return 255;
    // Exponent 0 adds no leading 1, so the mantissa alone is scaled by 2 to the −15. For example,
    // 0x3C00 (exponent 15, mantissa 0) is 1.0 and gives 255.
    const double f = ((exponent ? 1.0 : 0.0) + (v & 0x3FF) / 1023.0) * std::ldexp(1.0, exponent - 15);
    return LinearTo8Bit(f);
}

// Stretches a field to 0..255 with truncation: 31 of 31 is 255, and 16 of 31 is 131. maximum must
// not be 0.
std::uint8_t Scale(unsigned value, unsigned maximum) { return static_cast<std::uint8_t>(value * 255 / maximum); }

// Colours premultiplied with alpha back to straight colours; alpha 0 gives white.
void Unpremultiply(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a, std::uint8_t* out)
{
    if (a == 0) {
        out[0] = out[1] = out[2] = 255;
        out[3] = 0;
        return;
    }
    // The min caps a colour brighter than its alpha: r 64 at a 128 gives 127, and r 200 at a 100
    // gives 255.
    out[0] = static_cast<std::uint8_t>(std::min(255u, r * 255u / a));
    out[1] = static_cast<std::uint8_t>(std::min(255u, g * 255u / a));
    out[2] = static_cast<std::uint8_t>(std::min(255u, b * 255u / a));
    out[3] = a;
}

std::uint8_t Rgbe(std::uint8_t sample, std::uint8_t exponent)
{
    // The shared exponent scales the sample by 2 to the (exponent − 128). For example, sample 1 at
    // exponent 130 is 4, which is below 4.59, so 4 × 4.5 gives 18.
    const double v = sample * std::ldexp(1.0, exponent - 128);
    if (v <= 0)
        return 0;
    if (v < 4.59)
        return static_cast<std::uint8_t>(v * 4.5);
    // Values of 255 and above clip; values in between get the curve applied to v / 255.
    if (v >= 255)
        return 255;
    return static_cast<std::uint8_t>((1.099 * std::pow(v / 255, 0.45) - 0.099) * 255);
}

// Formats whose samples all go through the curve: how a sample is read, its size, how many the
// pixel stores and how many come out.
enum class SampleKind { Float32, Fixed16, Fixed32, Half };
struct CurveLayout {
    SampleKind kind;
    std::uint8_t sampleBytes;
    // stored can exceed written. For an RGB format padded to four samples, the fourth stored
    // sample is stepped over and never written.
    std::uint8_t stored;
    std::uint8_t written;
};

// Fills *layout only when it returns true; for any other format the caller's struct is left as it
// was.
bool CurveLayoutOf(WICPixelFormat format, CurveLayout* layout)
{
    switch (format) {
    case WICPixelFormat32bppGrayFloat: *layout = {SampleKind::Float32, 4, 1, 1}; return true;
    case WICPixelFormat128bppRGBAFloat: *layout = {SampleKind::Float32, 4, 4, 4}; return true;
    case WICPixelFormat128bppRGBFloat: *layout = {SampleKind::Float32, 4, 4, 3}; return true;
    case WICPixelFormat16bppGrayFixedPoint: *layout = {SampleKind::Fixed16, 2, 1, 1}; return true;
    case WICPixelFormat48bppRGBFixedPoint: *layout = {SampleKind::Fixed16, 2, 3, 3}; return true;
    case WICPixelFormat64bppRGBAFixedPoint: *layout = {SampleKind::Fixed16, 2, 4, 4}; return true;
    case WICPixelFormat64bppRGBFixedPoint: *layout = {SampleKind::Fixed16, 2, 4, 3}; return true;
    case WICPixelFormat32bppGrayFixedPoint: *layout = {SampleKind::Fixed32, 4, 1, 1}; return true;
    case WICPixelFormat96bppRGBFixedPoint: *layout = {SampleKind::Fixed32, 4, 3, 3}; return true;
    case WICPixelFormat128bppRGBAFixedPoint: *layout = {SampleKind::Fixed32, 4, 4, 4}; return true;
    case WICPixelFormat128bppRGBFixedPoint: *layout = {SampleKind::Fixed32, 4, 4, 3}; return true;
    case WICPixelFormat16bppGrayHalf: *layout = {SampleKind::Half, 2, 1, 1}; return true;
    case WICPixelFormat48bppRGBHalf: *layout = {SampleKind::Half, 2, 3, 3}; return true;
    case WICPixelFormat64bppRGBAHalf: *layout = {SampleKind::Half, 2, 4, 4}; return true;
    case WICPixelFormat64bppRGBHalf: *layout = {SampleKind::Half, 2, 4, 3}; return true;
    default: return false;
    }
}

// Half has its own path because it handles the exponent field of 31 before the curve. The final
// return is reached only for a kind outside the enum.
std::uint8_t CurveSample(SampleKind kind, const std::uint8_t* p)
{
    switch (kind) {
    case SampleKind::Float32: return LinearTo8Bit(Float32(p));
    case SampleKind::Fixed16: return LinearTo8Bit(Fixed16(p));
    case SampleKind::Fixed32: return LinearTo8Bit(Fixed32(p));
    case SampleKind::Half: return Half(p);
    }
    return 0;
}

// The n-channel formats: channel count, 16-bit channels, alpha among them.
struct ChannelLayout {
    std::uint8_t channels = 0;
    bool wide = false;
    bool alpha = false;
};

// Counts on the formats of each range being consecutive: the offset from the range's first format
// is added to its smallest channel count. For example, the third format of the alpha ranges gives
// 4 + 2 = 6 channels. A format outside all four ranges gives channels 0, which callers read as
// "not an n-channel format".
ChannelLayout ChannelLayoutOf(WICPixelFormat format)
{
    auto in = [&](WICPixelFormat first, WICPixelFormat last) { return format >= first && format <= last; };
    if (in(WICPixelFormat24bpp3Channels, WICPixelFormat64bpp8Channels))
        return {static_cast<std::uint8_t>(3 + format - WICPixelFormat24bpp3Channels), false, false};
    if (in(WICPixelFormat32bpp3ChannelsAlpha, WICPixelFormat72bpp8ChannelsAlpha))
        return {static_cast<std::uint8_t>(4 + format - WICPixelFormat32bpp3ChannelsAlpha), false, true};
    if (in(WICPixelFormat48bpp3Channels, WICPixelFormat128bpp8Channels))
        return {static_cast<std::uint8_t>(3 + format - WICPixelFormat48bpp3Channels), true, false};
    if (in(WICPixelFormat64bpp3ChannelsAlpha, WICPixelFormat144bpp8ChannelsAlpha))
        return {static_cast<std::uint8_t>(4 + format - WICPixelFormat64bpp3ChannelsAlpha), true, true};
    return {};
}

// The output size per pixel: one byte per channel for n-channel formats, the written count for
// curve formats, and RGBA for indexed formats. A result of 0 marks a format that Convert does not
// handle.
std::uint8_t OutputBytesOf(WICPixelFormat format)
{
    if (const ChannelLayout channels = ChannelLayoutOf(format); channels.channels)
        return channels.channels;
    if (CurveLayout curve; CurveLayoutOf(format, &curve))
        return curve.written;
    switch (format) {
    case WICPixelFormat1bppIndexed:
    case WICPixelFormat2bppIndexed:
    case WICPixelFormat4bppIndexed:
    case WICPixelFormat8bppIndexed:
        return 4;
    case WICPixelFormatBlackWhite:
    case WICPixelFormat2bppGray:
    case WICPixelFormat4bppGray:
    case WICPixelFormat8bppGray:
    case WICPixelFormat16bppGray:
        return 1;
    case WICPixelFormat16bppBGR555:
    case WICPixelFormat16bppBGR565:
    case WICPixelFormat24bppBGR:
    case WICPixelFormat32bppBGR:
    case WICPixelFormat24bppRGB:
    case WICPixelFormat32bppBGR101010:
    case WICPixelFormat48bppRGB:
    case WICPixelFormat32bppRGBE:
        return 3;
    case WICPixelFormat32bppBGRA:
    case WICPixelFormat32bppPBGRA:
    case WICPixelFormat64bppRGBA:
    case WICPixelFormat64bppPRGBA:
    case WICPixelFormat32bppCMYK:
    case WICPixelFormat64bppCMYK:
    case WICPixelFormat128bppPRGBAFloat:
        return 4;
    case WICPixelFormat40bppCMYKAlpha:
    case WICPixelFormat80bppCMYKAlpha:
        return 5;
    default:
        return 0;
    }
}

// Chooses between colour types 9 and 2 for four-byte output. Indexed formats count here because
// ConvertIndexed writes an alpha byte from each palette colour.
bool HasAlphaOrPalette(WICPixelFormat format)
{
    switch (format) {
    case WICPixelFormat1bppIndexed:
    case WICPixelFormat2bppIndexed:
    case WICPixelFormat4bppIndexed:
    case WICPixelFormat8bppIndexed:
    case WICPixelFormat32bppBGRA:
    case WICPixelFormat32bppPBGRA:
    case WICPixelFormat64bppRGBA:
    case WICPixelFormat64bppPRGBA:
    case WICPixelFormat40bppCMYKAlpha:
    case WICPixelFormat80bppCMYKAlpha:
    case WICPixelFormat128bppRGBAFloat:
    case WICPixelFormat128bppPRGBAFloat:
    case WICPixelFormat64bppRGBAFixedPoint:
    case WICPixelFormat128bppRGBAFixedPoint:
    case WICPixelFormat64bppRGBAHalf:
        return true;
    default:
        return ChannelLayoutOf(format).alpha;
    }
}

} // namespace

// Truncates and never rounds, so a curve value of 179.9 becomes 179.
std::uint8_t LinearTo8Bit(double linear) { return static_cast<std::uint8_t>(Curve(linear)); }

// The colour type follows the output size: 3 bytes give 1, 4 bytes give 9 or 2 depending on
// HasAlphaOrPalette, and 5 bytes give 10. n-channel formats then override this with 13 or 5, so a
// four-channel format without alpha ends with 5, not 2. An unknown format returns {0, 0} before
// any type is chosen.
ConverterPixelLayout ConverterLayoutOf(WICPixelFormat format)
{
    const std::uint8_t d = OutputBytesOf(format);
    if (d == 0)
        return {};
    std::uint8_t type = d == 2 ? 8 : d == 3 ? 1 : d == 4 ? (HasAlphaOrPalette(format) ? 9 : 2) : d == 5 ? 10 : 0;
    if (const ChannelLayout channels = ChannelLayoutOf(format); channels.channels)
        type = channels.alpha ? 13 : 5;
    return {d, type};
}

// palette_ is a reference, so the vector passed in must outlive the converter.
CPixelRowConverter::CPixelRowConverter(WICPixelFormat format, std::uint32_t width, const std::vector<std::uint32_t>& palette)
    : format_(format), width_(width), palette_(palette)
{
}

void CPixelRowConverter::ConvertIndexed(const std::uint8_t* source, std::uint8_t* out)
{
    const unsigned bits = WICPixelFormatBits(format_);
    const unsigned mask = (1u << bits) - 1;
    for (std::uint32_t x = 0; x < width_; ++x, out += 4) {
        const std::uint64_t bit = std::uint64_t(x) * bits;
        // Pixels are packed from the most significant bit. With 2 bits, pixel 5 starts at bit 10,
        // which is in byte 1, and is shifted right by 8 − 2 − 2 = 4.
        const unsigned index = (source[bit / 8] >> (8 - bits - bit % 8)) & mask;
        // An index past the palette keeps colour_ from the pixel before, even one from an earlier
        // row. An empty palette leaves every pixel at the starting transparent black.
        if (index < palette_.size())
            colour_ = palette_[index];
        // 0xAARRGGBB is split into R, G, B, A order.
        out[0] = static_cast<std::uint8_t>(colour_ >> 16);
        out[1] = static_cast<std::uint8_t>(colour_ >> 8);
        out[2] = static_cast<std::uint8_t>(colour_);
        out[3] = static_cast<std::uint8_t>(colour_ >> 24);
    }
}

void CPixelRowConverter::Convert(const std::uint8_t* s, std::uint8_t* out)
{
    const std::uint32_t w = width_;
    // The n-channel formats are checked first, as in OutputBytesOf. A 16-bit channel keeps its
    // high byte, which is the second byte of each little-endian pair.
    if (const ChannelLayout channels = ChannelLayoutOf(format_); channels.channels) {
        for (std::uint64_t i = 0; i < std::uint64_t(w) * channels.channels; ++i)
            out[i] = channels.wide ? s[2 * i + 1] : s[i];
        return;
    }
    if (CurveLayout curve; CurveLayoutOf(format_, &curve)) {
        // s advances by the whole stored pixel while only the written samples are read, so a
        // padding sample is skipped.
        for (std::uint32_t x = 0; x < w; ++x, s += curve.sampleBytes * curve.stored)
            for (unsigned c = 0; c < curve.written; ++c)
                *out++ = CurveSample(curve.kind, s + c * curve.sampleBytes);
        return;
    }
    switch (format_) {
    case WICPixelFormat1bppIndexed:
    case WICPixelFormat2bppIndexed:
    case WICPixelFormat4bppIndexed:
    case WICPixelFormat8bppIndexed:
        ConvertIndexed(s, out);
        return;
    case WICPixelFormatBlackWhite:
        for (std::uint32_t x = 0; x < w; ++x)
            out[x] = (s[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
        return;
    case WICPixelFormat2bppGray:
        for (std::uint32_t x = 0; x < w; ++x)
            out[x] = (s[x / 4] >> (6 - 2 * (x % 4))) & 3;
        return;
    case WICPixelFormat4bppGray:
        for (std::uint32_t x = 0; x < w; ++x)
            out[x] = (s[x / 2] >> (x % 2 ? 0 : 4)) & 15;
        return;
    case WICPixelFormat8bppGray:
        std::memcpy(out, s, w);
        return;
    case WICPixelFormat16bppGray:
        for (std::uint32_t x = 0; x < w; ++x)
            out[x] = s[2 * x + 1];
        return;
    case WICPixelFormat16bppBGR555:
    case WICPixelFormat16bppBGR565:
        for (std::uint32_t x = 0; x < w; ++x, out += 3) {
            const unsigned v = U16(s + 2 * x);
            // 565 takes red as five bits from bit 11 and green as six bits. 555 takes red from
            // bits 10 to 14 and green as five bits, leaving bit 15 unread.
            const bool wideGreen = format_ == WICPixelFormat16bppBGR565;
            out[0] = Scale(wideGreen ? v >> 11 : (v >> 10) & 31, 31);
            out[1] = wideGreen ? Scale((v >> 5) & 63, 63) : Scale((v >> 5) & 31, 31);
            out[2] = Scale(v & 31, 31);
        }
        return;
    case WICPixelFormat24bppBGR:
    case WICPixelFormat32bppBGR: {
        // 32bppBGR has a fourth byte per pixel that is stepped over; both formats write R, G, B.
        const unsigned stride = format_ == WICPixelFormat24bppBGR ? 3 : 4;
        for (std::uint32_t x = 0; x < w; ++x, s += stride, out += 3) {
            out[0] = s[2];
            out[1] = s[1];
            out[2] = s[0];
        }
        return;
    }
    case WICPixelFormat24bppRGB:
        std::memcpy(out, s, std::size_t(w) * 3);
        return;
    case WICPixelFormat32bppBGRA:
        for (std::uint32_t x = 0; x < w; ++x, s += 4, out += 4) {
            out[0] = s[2];
            out[1] = s[1];
            out[2] = s[0];
            out[3] = s[3];
        }
        return;
    case WICPixelFormat32bppPBGRA:
        for (std::uint32_t x = 0; x < w; ++x, s += 4, out += 4)
            Unpremultiply(s[2], s[1], s[0], s[3], out);
        return;
    case WICPixelFormat32bppBGR101010:
        for (std::uint32_t x = 0; x < w; ++x, out += 3) {
            const std::uint32_t v = U32(s + 4 * x);
            // Each 10-bit field keeps its top eight bits, so 0x3FF gives 255; red is the field at
            // bit 20.
            out[0] = static_cast<std::uint8_t>(((v >> 20) & 0x3FF) >> 2);
            out[1] = static_cast<std::uint8_t>(((v >> 10) & 0x3FF) >> 2);
            out[2] = static_cast<std::uint8_t>((v & 0x3FF) >> 2);
        }
        return;
    case WICPixelFormat48bppRGB:
    case WICPixelFormat64bppRGBA:
    case WICPixelFormat64bppCMYK:
    case WICPixelFormat80bppCMYKAlpha: {
        // The sample count is the output size: 3 for 48bppRGB, 4 for RGBA and CMYK, and 5 for CMYK
        // with alpha. Each sample keeps its high byte.
        const unsigned samples = ConverterLayoutOf(format_).bytesPerPixel;
        for (std::uint64_t i = 0; i < std::uint64_t(w) * samples; ++i)
            out[i] = s[2 * i + 1];
        return;
    }
    case WICPixelFormat64bppPRGBA:
        for (std::uint32_t x = 0; x < w; ++x, s += 8, out += 4)
            Unpremultiply(s[1], s[3], s[5], s[7], out);
        return;
    case WICPixelFormat32bppCMYK:
    case WICPixelFormat40bppCMYKAlpha:
        // Eight-bit CMYK, with or without alpha, is copied as stored, at 4 or 5 bytes per pixel.
        std::memcpy(out, s, std::size_t(w) * ConverterLayoutOf(format_).bytesPerPixel);
        return;
    case WICPixelFormat128bppPRGBAFloat:
        for (std::uint32_t x = 0; x < w; ++x, s += 16, out += 4) {
            const double alpha = Float32(s + 12);
            const double a = Curve(alpha);
            // A negative alpha has no coverage either: the pixel is left out like alpha 0.
            if (alpha == 0.0 || !(a > 0)) {
                out[0] = out[1] = out[2] = 255;
                out[3] = 0;
                continue;
            }
            // Both curves unrounded: the colour is truncated once, after the division.
            for (unsigned c = 0; c < 3; ++c)
                out[c] = static_cast<std::uint8_t>(std::min(255.0, Curve(Float32(s + 4 * c)) * 255 / a));
            // Worked example: colour 0.25 at alpha 0.5 gives curve 124.9 divided by alpha curve
            // 179.9, times 255, which is 177. The alpha is written as 179.
            out[3] = static_cast<std::uint8_t>(a);
        }
        return;
    case WICPixelFormat32bppRGBE:
        for (std::uint32_t x = 0; x < w; ++x, s += 4, out += 3) {
            for (unsigned c = 0; c < 3; ++c)
                out[c] = s[3] == 0 ? 0 : Rgbe(s[c], s[3]);
        }
        return;
    default:
        // Any other format writes nothing to out.
        return;
    }
}
