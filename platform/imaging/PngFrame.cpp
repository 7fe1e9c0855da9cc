// PNG through libpng. Non-interlaced images are read a row at a time as they are asked for; an
// interlaced image can only be read whole, so it is decoded at once into memory.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "platform/imaging/ImageCodecs.h"
#include "platform/imaging/ImagingResult.h"

namespace {

// libpng reports errors by longjmp; every call that may raise one runs inside Guarded, whose frame
// holds nothing with a destructor.
template <class Call>
bool Guarded(png_structp png, Call&& call)
{
    // As with JPEG, a nonzero return means QuietError has jumped here.
    if (setjmp(png_jmpbuf(png)))
        return false;
    call();
    return true;
}

// libpng's read callback. The io pointer is the stream given to png_set_read_fn. A short read, or
// a size beyond ULONG, goes to png_error and from there to QuietError's jump.
void ReadFromStream(png_structp png, png_bytep data, png_size_t size)
{
    auto* stream = static_cast<IStream*>(png_get_io_ptr(png));
    if (size > 0xFFFFFFFFu || FAILED(ReadExactly(stream, data, static_cast<ULONG>(size))))
        png_error(png, "read past the end of the image");
}

// A damaged image ends in a failed call; libpng's own messages are not passed on.
void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Warnings are dropped.
void QuietWarning(png_structp, png_const_charp) {}

class CPngFrame final : public CImageFrame {
public:
    explicit CPngFrame(ComPtr<IStream> stream) : stream_(std::move(stream)) {}
    // Runs whether or not Open succeeded or got as far as creating the structures.
    ~CPngFrame() override { png_destroy_read_struct(&png_, &pngInfo_, nullptr); }

    HRESULT Open();
    HRESULT CopyRow(std::uint32_t y, std::uint8_t* buffer, std::size_t size) override;

private:
    HRESULT ChooseFormat(int colorType, int bitDepth);

    ComPtr<IStream> stream_;
    png_structp png_ = nullptr;
    png_infop pngInfo_ = nullptr;
    std::uint32_t nextRow_ = 0;
    // Set only for interlaced images; CopyRow then serves rows from it in any order.
    std::unique_ptr<CMemoryImageFrame> whole_;  // interlaced images
};

HRESULT CPngFrame::Open()
{
    // QuietError is the error handler here, which makes every libpng error longjmp into Guarded.
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
    if (!png_)
        return E_OUTOFMEMORY;
    pngInfo_ = png_create_info_struct(png_);
    if (!pngInfo_)
        return E_OUTOFMEMORY;
    png_set_read_fn(png_, stream_.Get(), ReadFromStream);
    if (!Guarded(png_, [&] { png_read_info(png_, pngInfo_); }))
        return WINCODEC_ERR_BADIMAGE;

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png_, pngInfo_, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    info_.width = width;
    info_.height = height;

    png_uint_32 resX = 0, resY = 0;
    int unit = 0;
    // Only metre units are converted: 2835 per metre × 0.0254 ≈ 72.0 dpi. Other units leave 0.
    if (png_get_pHYs(png_, pngInfo_, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER) {
        info_.resolutionX = resX * 0.0254;
        info_.resolutionY = resY * 0.0254;
    }
    png_charp name = nullptr;
    png_bytep profile = nullptr;
    png_uint_32 profileSize = 0;
    int compression = 0;
    if (png_get_iCCP(png_, pngInfo_, &name, &compression, &profile, &profileSize) && profile)
        info_.iccProfile.assign(reinterpret_cast<const char*>(profile), profileSize);

    // ChooseFormat must run before png_read_update_info, because it registers the transformations
    // (swap, tRNS to alpha, grey to RGB, BGR) that update_info folds into the row size.
    HRESULT hr = ChooseFormat(colorType, bitDepth);
    if (FAILED(hr))
        return hr;
    // Returns 7 for an Adam7-interlaced image and 1 otherwise.
    const int passes = png_set_interlace_handling(png_);
    if (!Guarded(png_, [&] { png_read_update_info(png_, pngInfo_); }))
        return WINCODEC_ERR_BADIMAGE;
    const std::uint64_t rowBytes = WICRowBytes(info_.format, info_.width);
    // Checks the transformed row against the frame format: 16-bit RGB at width 10 gives 60 bytes
    // either way.
    if (png_get_rowbytes(png_, pngInfo_) != rowBytes)
        return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    if (passes > 1) {
        // Checked before allocating. Both operands are 64-bit, so the product does not wrap for
        // any 32-bit width and height.
        if (rowBytes * info_.height > kMaxWholeImageBytes)
            return WINCODEC_ERR_IMAGESIZEOUTOFRANGE;
        std::vector<std::uint8_t> pixels(rowBytes * info_.height);
        std::vector<png_bytep> rows(info_.height);
        for (std::uint32_t y = 0; y < info_.height; ++y)
            rows[y] = pixels.data() + y * rowBytes;
        if (!Guarded(png_, [&] { png_read_image(png_, rows.data()); }))
            return WINCODEC_ERR_BADIMAGE;
        // The memory frame gets a copy of info_ and owns the decoded pixels.
        whole_ = std::make_unique<CMemoryImageFrame>(info_, std::move(pixels));
    }
    return S_OK;
}

// The frame format follows the image's own layout; 16-bit samples come little-endian, and a
// transparent colour (tRNS) of a grey or RGB image becomes an alpha channel.
HRESULT CPngFrame::ChooseFormat(int colorType, int bitDepth)
{
    const bool transparency = png_get_valid(png_, pngInfo_, PNG_INFO_tRNS) != 0;
    // PNG stores 16-bit samples big-endian; the swap makes them little-endian.
    if (bitDepth == 16)
        png_set_swap(png_);
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp colours = nullptr;
        int count = 0;
        if (!png_get_PLTE(png_, pngInfo_, &colours, &count) || count <= 0)
            return WINCODEC_ERR_PALETTEUNAVAILABLE;
        png_bytep alpha = nullptr;
        int alphaCount = 0;
        if (transparency)
            png_get_tRNS(png_, pngInfo_, &alpha, &alphaCount, nullptr);
        for (int i = 0; i < count; ++i) {
            // Entries past the tRNS count are opaque: with 4 colours and 2 alpha values, entries 2
            // and 3 get 0xFF.
            const std::uint32_t a = i < alphaCount ? alpha[i] : 0xFF;
            info_.palette.push_back(a << 24 | std::uint32_t(colours[i].red) << 16 | std::uint32_t(colours[i].green) << 8 |
                                    colours[i].blue);
        }
        // Palette images can only be 1, 2, 4 or 8 bits, so any other depth is 8.
        info_.format = bitDepth == 1 ? WICPixelFormat1bppIndexed
                       : bitDepth == 2 ? WICPixelFormat2bppIndexed
                       : bitDepth == 4 ? WICPixelFormat4bppIndexed
                                       : WICPixelFormat8bppIndexed;
        return S_OK;
    }
    if (transparency) {
        png_set_tRNS_to_alpha(png_);
        colorType |= PNG_COLOR_MASK_ALPHA;
        // Grey below 8 bits with a transparent colour is widened to 8 bits, so the added alpha
        // channel has 8-bit samples and the image falls into 32bppBGRA below.
        if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA && bitDepth < 8) {
            png_set_expand_gray_1_2_4_to_8(png_);
            bitDepth = 8;
        }
    }
    // A grey image here has no tRNS; 16 bits gives 16bppGray.
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
        info_.format = bitDepth == 1 ? WICPixelFormatBlackWhite
                       : bitDepth == 2 ? WICPixelFormat2bppGray
                       : bitDepth == 4 ? WICPixelFormat4bppGray
                       : bitDepth == 8 ? WICPixelFormat8bppGray
                                       : WICPixelFormat16bppGray;
        return S_OK;
    case PNG_COLOR_TYPE_RGB:
        info_.format = bitDepth == 8 ? WICPixelFormat24bppRGB : WICPixelFormat48bppRGB;
        return S_OK;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
    case PNG_COLOR_TYPE_RGB_ALPHA:
        // Grey with alpha is widened to RGB so that both alpha layouts share the RGBA frame
        // formats.
        if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(png_);
        // 8-bit samples are reordered to BGRA; 16-bit samples stay in RGBA order, each
        // little-endian after the swap.
        if (bitDepth == 8) {
            png_set_bgr(png_);
            info_.format = WICPixelFormat32bppBGRA;
        } else {
            info_.format = WICPixelFormat64bppRGBA;
        }
        return S_OK;
    default:
        return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    }
}

HRESULT CPngFrame::CopyRow(std::uint32_t y, std::uint8_t* buffer, std::size_t size)
{
    // An interlaced image is served from memory, so the order rule below does not apply to it.
    if (whole_)
        return whole_->CopyRow(y, buffer, size);
    if (!buffer)
        return E_POINTER;
    // Without interlacing, libpng hands out rows only in sequence, so y must be the next row.
    if (y != nextRow_ || y >= info_.height || size < WICRowBytes(info_.format, info_.width))
        return E_INVALIDARG;
    if (!Guarded(png_, [&] { png_read_row(png_, buffer, nullptr); }))
        return WINCODEC_ERR_BADIMAGE;
    ++nextRow_;
    return S_OK;
}

} // namespace

HRESULT DecodePngFrame(const ComPtr<IStream>& stream, std::unique_ptr<CImageFrame>* frame)
{
    return OpenFrame<CPngFrame>(stream, frame);
}
