// TIFF through libtiff. Stripped images whose samples map onto a frame format are read a scanline
// at a time; the other layouts (tiles, separate planes, YCbCr, odd depths) are read whole through
// libtiff's RGBA reader and come as 32bppPBGRA, or 32bppBGR without alpha.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>

#include "platform/imaging/ImageCodecs.h"
#include "platform/imaging/ImagingResult.h"

namespace {

IStream* StreamOf(thandle_t handle) { return static_cast<IStream*>(handle); }

// Sizes outside the positive ULONG range are rejected before the cast. A failed read gives -1, and
// a short read gives its count.
tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size)
{
    if (size < 0 || size > 0x7FFFFFFF)
        return -1;
    ULONG read = 0;
    return FAILED(StreamOf(handle)->Read(buffer, static_cast<ULONG>(size), &read)) ? -1 : static_cast<tmsize_t>(read);
}

// The file is opened with mode "rm" (read only, no memory mapping), so writes always fail.
tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return -1; }

// The C whence values are mapped onto stream origins, and anything unknown seeks from the start. A
// failed seek returns (toff_t)-1.
toff_t SeekProc(thandle_t handle, toff_t offset, int whence)
{
    const std::uint32_t origin = whence == SEEK_CUR ? STREAM_SEEK_CUR : whence == SEEK_END ? STREAM_SEEK_END : STREAM_SEEK_SET;
    std::uint64_t position = 0;
    if (FAILED(StreamOf(handle)->Seek(static_cast<std::int64_t>(offset), origin, &position)))
        return static_cast<toff_t>(-1);
    return position;
}

// The stream is not released here; stream_ keeps it until the frame is destroyed.
int CloseProc(thandle_t) { return 0; }

// Seeks to the end and back, so libtiff's position is left as it was. These seeks are not checked,
// and a failure leaves end at 0.
toff_t SizeProc(thandle_t handle)
{
    std::uint64_t here = 0, end = 0;
    StreamOf(handle)->Seek(0, STREAM_SEEK_CUR, &here);
    StreamOf(handle)->Seek(0, STREAM_SEEK_END, &end);
    StreamOf(handle)->Seek(static_cast<std::int64_t>(here), STREAM_SEEK_SET, nullptr);
    return end;
}

// Damaged files end in a failed call; libtiff's own messages are not passed on.
int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Open puts a frame into one of two modes. Either rows are read straight from libtiff's scanlines,
// or, once whole_ is set, a fully decoded copy in memory serves every row.
class CTiffFrame final : public CImageFrame {
public:
    explicit CTiffFrame(ComPtr<IStream> stream) : stream_(std::move(stream)) {}
    ~CTiffFrame() override
    {
        if (tiff_)
            TIFFClose(tiff_);
    }

    HRESULT Open();
    HRESULT CopyRow(std::uint32_t y, std::uint8_t* buffer, std::size_t size) override;

private:
    // The frame format for a scanline read; WICPixelFormatDontCare when the layout needs the RGBA reader.
    WICPixelFormat ScanlineFormat();
    HRESULT ReadPalette(std::uint16_t bitsPerSample);
    HRESULT ReadWhole(bool alpha);

    ComPtr<IStream> stream_;
    TIFF* tiff_ = nullptr;
    bool invert_ = false;      // min-is-white grey
    bool swapRedBlue_ = false; // RGBA samples into BGRA
    // The only row CopyRow accepts next, so scanline rows must be requested 0, 1, 2 and so on.
    std::uint32_t nextRow_ = 0;
    // Set only by ReadWhole. When it is present, CopyRow ignores tiff_, invert_ and swapRedBlue_.
    std::unique_ptr<CMemoryImageFrame> whole_;
};

HRESULT CTiffFrame::Open()
{
    // The handlers are installed before opening, so even a failure inside TIFFClientOpenExt stays
    // silent. The cap bounds any single allocation libtiff makes.
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return E_OUTOFMEMORY;
    TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kMaxWholeImageBytes));
    tiff_ = TIFFClientOpenExt("image", "rm", stream_.Get(), ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                              nullptr, nullptr, options);
    TIFFOpenOptionsFree(options);
    if (!tiff_)
        return WINCODEC_ERR_BADIMAGE;

    std::uint32_t width = 0, height = 0;
    // Width and height have no default, so a file lacking either, or giving 0, is rejected before
    // any pixel work.
    if (!TIFFGetField(tiff_, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff_, TIFFTAG_IMAGELENGTH, &height) ||
        width == 0 || height == 0)
        return WINCODEC_ERR_BADIMAGE;
    info_.width = width;
    info_.height = height;

    float resX = 0, resY = 0;
    std::uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_RESOLUTIONUNIT, &unit);
    // A unit of none leaves the resolution unset. Centimetre values become per inch: 118.11 * 2.54
    // = 300.
    if (unit != RESUNIT_NONE && TIFFGetField(tiff_, TIFFTAG_XRESOLUTION, &resX) &&
        TIFFGetField(tiff_, TIFFTAG_YRESOLUTION, &resY) && resX > 0 && resY > 0) {
        const double perInch = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
        info_.resolutionX = resX * perInch;
        info_.resolutionY = resY * perInch;
    }
    std::uint32_t profileSize = 0;
    void* profile = nullptr;
    if (TIFFGetField(tiff_, TIFFTAG_ICCPROFILE, &profileSize, &profile) && profile)
        info_.iccProfile.assign(static_cast<const char*>(profile), profileSize);

    info_.format = ScanlineFormat();
    if (info_.format != WICPixelFormatDontCare) {
        std::uint16_t bits = 0;
        TIFFGetFieldDefaulted(tiff_, TIFFTAG_BITSPERSAMPLE, &bits);
        // The enum places every indexed format at or below WICPixelFormat8bppIndexed, and DontCare
        // was excluded above. So only indexed formats read a colour map, and a missing map fails
        // the open.
        if (info_.format <= WICPixelFormat8bppIndexed && FAILED(ReadPalette(bits)))
            return WINCODEC_ERR_PALETTEUNAVAILABLE;
        // The scanline path is kept only when libtiff's row size equals the frame format's.
        // Otherwise the palette is dropped and the image is decoded whole.
        if (std::uint64_t(TIFFScanlineSize64(tiff_)) == WICRowBytes(info_.format, info_.width))
            return S_OK;
        info_.palette.clear();
    }
    std::uint16_t extraCount = 0;
    std::uint16_t* extra = nullptr;
    // Any extra sample, premultiplied or not, makes the whole-image path keep alpha.
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    return ReadWhole(extraCount > 0);
}

WICPixelFormat CTiffFrame::ScanlineFormat()
{
    // Fields the file lacks get libtiff's defaults. Photometric has none, so its absence sends the
    // image to the RGBA reader, as tiles and separate planes do.
    std::uint16_t bits = 0, samples = 0, photometric = 0, planar = 0, sampleFormat = 0, extraCount = 0;
    std::uint16_t* extra = nullptr;
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    if (!TIFFGetField(tiff_, TIFFTAG_PHOTOMETRIC, &photometric) || TIFFIsTiled(tiff_) || planar != PLANARCONFIG_CONTIG)
        return WICPixelFormatDontCare;
    // Only the first extra sample decides whether alpha is premultiplied.
    const bool associated = extraCount > 0 && extra && extra[0] == EXTRASAMPLE_ASSOCALPHA;
    if (sampleFormat == SAMPLEFORMAT_IEEEFP && bits == 32) {
        if (photometric == PHOTOMETRIC_MINISBLACK && samples == 1)
            return WICPixelFormat32bppGrayFloat;
        if (photometric == PHOTOMETRIC_RGB && samples == 4 && extraCount == 1)
            return associated ? WICPixelFormat128bppPRGBAFloat : WICPixelFormat128bppRGBAFloat;
        return WICPixelFormatDontCare;
    }
    // Half floats: libtiff hands the 16-bit samples over in the machine's byte order. There is no
    // frame format for premultiplied half floats.
    if (sampleFormat == SAMPLEFORMAT_IEEEFP && bits == 16) {
        if (photometric == PHOTOMETRIC_MINISBLACK && samples == 1)
            return WICPixelFormat16bppGrayHalf;
        if (photometric == PHOTOMETRIC_RGB && samples == 3 && extraCount == 0)
            return WICPixelFormat48bppRGBHalf;
        if (photometric == PHOTOMETRIC_RGB && samples == 4 && extraCount == 1 && !associated)
            return WICPixelFormat64bppRGBAHalf;
        return WICPixelFormatDontCare;
    }
    if (sampleFormat != SAMPLEFORMAT_UINT)
        return WICPixelFormatDontCare;
    switch (photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
        if (samples != 1)
            return WICPixelFormatDontCare;
        // This is set even when the bit depth rules out a format. It matters only on the scanline
        // path.
        invert_ = photometric == PHOTOMETRIC_MINISWHITE;
        return bits == 1    ? WICPixelFormatBlackWhite
               : bits == 2  ? WICPixelFormat2bppGray
               : bits == 4  ? WICPixelFormat4bppGray
               : bits == 8  ? WICPixelFormat8bppGray
               : bits == 16 ? WICPixelFormat16bppGray
                            : WICPixelFormatDontCare;
    case PHOTOMETRIC_PALETTE:
        return samples != 1   ? WICPixelFormatDontCare
               : bits == 1   ? WICPixelFormat1bppIndexed
               : bits == 2   ? WICPixelFormat2bppIndexed
               : bits == 4   ? WICPixelFormat4bppIndexed
               : bits == 8   ? WICPixelFormat8bppIndexed
                             : WICPixelFormatDontCare;
    case PHOTOMETRIC_RGB:
        if (samples == 3 && extraCount == 0)
            return bits == 8 ? WICPixelFormat24bppRGB : bits == 16 ? WICPixelFormat48bppRGB : WICPixelFormatDontCare;
        if (samples == 4 && extraCount == 1) {
            if (bits == 8) {
                // Only 8-bit RGBA is reordered to BGRA. 16-bit RGBA keeps RGBA order, as 64bppRGBA
                // is defined.
                swapRedBlue_ = true;
                return associated ? WICPixelFormat32bppPBGRA : WICPixelFormat32bppBGRA;
            }
            return bits == 16 ? (associated ? WICPixelFormat64bppPRGBA : WICPixelFormat64bppRGBA) : WICPixelFormatDontCare;
        }
        return WICPixelFormatDontCare;
    // CMYK is read by scanline only for the CMYK ink set at 8 or 16 bits, with no extra sample or
    // exactly one.
    case PHOTOMETRIC_SEPARATED: {
        std::uint16_t inkSet = INKSET_CMYK;
        TIFFGetFieldDefaulted(tiff_, TIFFTAG_INKSET, &inkSet);
        if (inkSet != INKSET_CMYK || (bits != 8 && bits != 16))
            return WICPixelFormatDontCare;
        if (samples == 4 && extraCount == 0)
            return bits == 8 ? WICPixelFormat32bppCMYK : WICPixelFormat64bppCMYK;
        if (samples == 5 && extraCount == 1)
            return bits == 8 ? WICPixelFormat40bppCMYKAlpha : WICPixelFormat80bppCMYKAlpha;
        return WICPixelFormatDontCare;
    }
    default:
        return WICPixelFormatDontCare;
    }
}

HRESULT CTiffFrame::ReadPalette(std::uint16_t bitsPerSample)
{
    std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (!TIFFGetField(tiff_, TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green || !blue)
        return WINCODEC_ERR_PALETTEUNAVAILABLE;
    // There is one entry per possible index, so 4-bit images get 1 << 4 = 16. Each 16-bit map
    // value keeps its high byte (0x8000 becomes 0x80), packed as 0xFFRRGGBB, the layout ToRgb
    // reads.
    for (std::uint32_t i = 0; i < (1u << bitsPerSample); ++i)
        info_.palette.push_back(0xFF000000u | std::uint32_t(red[i] >> 8) << 16 | std::uint32_t(green[i] >> 8) << 8 |
                                (blue[i] >> 8));
    return S_OK;
}

HRESULT CTiffFrame::ReadWhole(bool alpha)
{
    const std::uint64_t pixels = std::uint64_t(info_.width) * info_.height;
    // The check comes before any allocation. Both the uint32 buffer and the byte copy take 4 bytes
    // a pixel.
    if (pixels * 4 > kMaxWholeImageBytes)
        return WINCODEC_ERR_IMAGESIZEOUTOFRANGE;
    char message[1024] = {};
    // Asks whether libtiff's RGBA reader can handle this layout at all; the message text is not
    // used.
    if (!TIFFRGBAImageOK(tiff_, message))
        return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    std::vector<std::uint32_t> rgba(pixels);
    // ORIENTATION_TOPLEFT makes row 0 the top row, as on the scanline path.
    if (!TIFFReadRGBAImageOriented(tiff_, info_.width, info_.height, rgba.data(), ORIENTATION_TOPLEFT, 0))
        return WINCODEC_ERR_BADIMAGE;
    // libtiff's RGBA pixels carry premultiplied alpha.
    info_.format = alpha ? WICPixelFormat32bppPBGRA : WICPixelFormat32bppBGR;
    // Each packed pixel is split into B, G, R, A bytes, the byte order of both 32bppPBGRA and
    // 32bppBGR.
    std::vector<std::uint8_t> bytes(pixels * 4);
    for (std::uint64_t i = 0; i < pixels; ++i) {
        const std::uint32_t p = rgba[i];
        bytes[4 * i] = static_cast<std::uint8_t>(TIFFGetB(p));
        bytes[4 * i + 1] = static_cast<std::uint8_t>(TIFFGetG(p));
        bytes[4 * i + 2] = static_cast<std::uint8_t>(TIFFGetR(p));
        bytes[4 * i + 3] = static_cast<std::uint8_t>(TIFFGetA(p));
    }
    whole_ = std::make_unique<CMemoryImageFrame>(info_, std::move(bytes));
    return S_OK;
}

HRESULT CTiffFrame::CopyRow(std::uint32_t y, std::uint8_t* buffer, std::size_t size)
{
    if (whole_)
        return whole_->CopyRow(y, buffer, size);
    if (!buffer)
        return E_POINTER;
    const std::uint64_t rowBytes = WICRowBytes(info_.format, info_.width);
    // Rows must come in order without repeats. The size check ensures the buffer holds a full row
    // for TIFFReadScanline.
    if (y != nextRow_ || y >= info_.height || size < rowBytes)
        return E_INVALIDARG;
    if (TIFFReadScanline(tiff_, buffer, y, 0) < 0)
        return WINCODEC_ERR_BADIMAGE;
    if (invert_)
        std::for_each(buffer, buffer + rowBytes, [](std::uint8_t& b) { b = static_cast<std::uint8_t>(~b); });
    if (swapRedBlue_)
        for (std::uint64_t x = 0; x < info_.width; ++x)
            std::swap(buffer[4 * x], buffer[4 * x + 2]);
    // Only a successful read moves on, so a failed row leaves nextRow_ unchanged.
    ++nextRow_;
    return S_OK;
}

} // namespace

HRESULT DecodeTiffFrame(const ComPtr<IStream>& stream, std::unique_ptr<CImageFrame>* frame)
{
    return OpenFrame<CTiffFrame>(stream, frame);
}
