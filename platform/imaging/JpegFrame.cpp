// JPEG through libjpeg-turbo, one scanline at a time. Grey images come as 8bppGray, colour ones as
// 24bppBGR, CMYK and YCCK ones as 32bppCMYK with the samples as stored.
#include <cstdio>
#include <csetjmp>

#include <jpeglib.h>

#include "platform/imaging/ImageCodecs.h"
#include "platform/imaging/ImagingResult.h"

namespace {

// manager must remain the first member, because libjpeg hands back a pointer to it and JumpOnError
// casts that pointer to the whole struct.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// error_exit must not return to libjpeg; this jumps back to the setjmp in Guarded.
void JumpOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

// Warnings and trace messages are dropped.
void IgnoreMessage(j_common_ptr, int) {}

// libjpeg reports errors by longjmp; every call that may raise one runs inside Guarded, whose frame
// holds nothing with a destructor.
template <class Call>
bool Guarded(JpegErrors& errors, Call&& call)
{
    // setjmp returns 0 when first called; it returns nonzero only after JumpOnError's longjmp,
    // which turns the failed call into false.
    if (setjmp(errors.jump))
        return false;
    call();
    return true;
}

// Feeds libjpeg from the stream in blocks; a stream that ends early gets an end-of-image marker,
// as libjpeg's own file source does, so a cut image decodes to grey rather than failing.
struct StreamSource {
    // manager must be the first member, because Fill and Skip cast info->src back to StreamSource.
    jpeg_source_mgr manager;
    IStream* stream;
    JOCTET buffer[16384];

    static void Init(j_decompress_ptr) {}
    static void Term(j_decompress_ptr) {}
    static boolean Fill(j_decompress_ptr info)
    {
        auto* self = reinterpret_cast<StreamSource*>(info->src);
        ULONG read = 0;
        // On a read failure or the end of the stream, a two-byte end-of-image marker is supplied
        // instead. Fill therefore always returns TRUE and libjpeg never suspends.
        if (FAILED(self->stream->Read(self->buffer, sizeof self->buffer, &read)) || read == 0) {
            self->buffer[0] = 0xFF;
            self->buffer[1] = JPEG_EOI;
            read = 2;
        }
        self->manager.next_input_byte = self->buffer;
        self->manager.bytes_in_buffer = read;
        return TRUE;
    }
    // count may exceed what is buffered, so the loop refills and steps repeatedly. A count of zero
    // or less does nothing.
    static void Skip(j_decompress_ptr info, long count)
    {
        auto* self = reinterpret_cast<StreamSource*>(info->src);
        while (count > 0) {
            if (self->manager.bytes_in_buffer == 0)
                Fill(info);
            const long step = std::min<long>(count, static_cast<long>(self->manager.bytes_in_buffer));
            self->manager.next_input_byte += step;
            self->manager.bytes_in_buffer -= static_cast<std::size_t>(step);
            count -= step;
        }
    }
};

class CJpegFrame final : public CImageFrame {
public:
    explicit CJpegFrame(ComPtr<IStream> stream) : stream_(std::move(stream))
    {
        // err must be set before jpeg_create_decompress, which reports through it.
        jpeg_.err = jpeg_std_error(&errors_.manager);
        errors_.manager.error_exit = JumpOnError;
        errors_.manager.emit_message = IgnoreMessage;
        jpeg_create_decompress(&jpeg_);
        source_.stream = stream_.Get();
        // Zeroing leaves bytes_in_buffer at 0, so libjpeg's first read calls Fill.
        source_.manager = {};
        source_.manager.init_source = StreamSource::Init;
        source_.manager.fill_input_buffer = StreamSource::Fill;
        source_.manager.skip_input_data = StreamSource::Skip;
        source_.manager.resync_to_restart = jpeg_resync_to_restart;
        source_.manager.term_source = StreamSource::Term;
        jpeg_.src = &source_.manager;
    }
    ~CJpegFrame() override { jpeg_destroy_decompress(&jpeg_); }

    HRESULT Open();
    HRESULT CopyRow(std::uint32_t y, std::uint8_t* buffer, std::size_t size) override;

private:
    ComPtr<IStream> stream_;
    jpeg_decompress_struct jpeg_{};
    JpegErrors errors_{};
    StreamSource source_;
    std::uint32_t nextRow_ = 0;
};

HRESULT CJpegFrame::Open()
{
    bool header = false;
    if (!Guarded(errors_, [&] {
            // APP2 markers must be kept before the header is read, or jpeg_read_icc_profile finds
            // no profile.
            jpeg_save_markers(&jpeg_, JPEG_APP0 + 2, 0xFFFF);
            header = jpeg_read_header(&jpeg_, TRUE) == JPEG_HEADER_OK;
        }) ||
        !header)
        return WINCODEC_ERR_BADIMAGE;

    // The output colour space must be set between jpeg_read_header and jpeg_start_decompress.
    // libjpeg converts YCCK into CMYK for the 32bppCMYK frame.
    switch (jpeg_.jpeg_color_space) {
    case JCS_GRAYSCALE:
        jpeg_.out_color_space = JCS_GRAYSCALE;
        info_.format = WICPixelFormat8bppGray;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        jpeg_.out_color_space = JCS_CMYK;
        info_.format = WICPixelFormat32bppCMYK;
        break;
    default:
        jpeg_.out_color_space = JCS_EXT_BGR;
        info_.format = WICPixelFormat24bppBGR;
        break;
    }
    // Density unit 1 is per inch and 2 is per centimetre: 118 per cm × 2.54 ≈ 299.7 dpi. Unit 0
    // leaves resolution at 0.
    if (jpeg_.density_unit == 1 || jpeg_.density_unit == 2) {
        const double perInch = jpeg_.density_unit == 1 ? 1.0 : 2.54;
        info_.resolutionX = jpeg_.X_density * perInch;
        info_.resolutionY = jpeg_.Y_density * perInch;
    }
    JOCTET* profile = nullptr;
    unsigned int profileSize = 0;
    // The profile buffer comes from libjpeg's malloc and is freed here. A profile that fails to
    // read is dropped without failing Open.
    if (Guarded(errors_, [&] { jpeg_read_icc_profile(&jpeg_, &profile, &profileSize); }) && profile) {
        info_.iccProfile.assign(reinterpret_cast<const char*>(profile), profileSize);
        std::free(profile);
    }
    if (!Guarded(errors_, [&] { jpeg_start_decompress(&jpeg_); }))
        return WINCODEC_ERR_BADIMAGE;
    info_.width = jpeg_.output_width;
    info_.height = jpeg_.output_height;
    // Checks that libjpeg's output row matches the frame format: 24bppBGR at width 100 needs 300
    // bytes, matching 100 × 3 components.
    if (WICRowBytes(info_.format, info_.width) != std::uint64_t(jpeg_.output_width) * jpeg_.output_components)
        return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    return S_OK;
}

HRESULT CJpegFrame::CopyRow(std::uint32_t y, std::uint8_t* buffer, std::size_t size)
{
    if (!buffer)
        return E_POINTER;
    // Rows must come strictly in sequence; nextRow_ counts the rows already handed out.
    if (y != nextRow_ || y >= info_.height || size < WICRowBytes(info_.format, info_.width))
        return E_INVALIDARG;
    JSAMPROW row = buffer;
    JDIMENSION read = 0;
    // Any count other than one row, or an error jump, means the data could not be decoded.
    if (!Guarded(errors_, [&] { read = jpeg_read_scanlines(&jpeg_, &row, 1); }) || read != 1)
        return WINCODEC_ERR_BADIMAGE;
    ++nextRow_;
    return S_OK;
}

} // namespace

HRESULT DecodeJpegFrame(const ComPtr<IStream>& stream, std::unique_ptr<CImageFrame>* frame)
{
    return OpenFrame<CJpegFrame>(stream, frame);
}
