/*
 * Turns a watermark image file into PNG bytes for a package part. The image is either the user's
 * own file, when its name matches that property exactly, or a file under the printer's watermark
 * folder. ConvertImageToPng reads the file within a size limit, decodes one frame and refuses
 * oversized frames. It then writes the frame as PNG, watching the job's stop flag. Each failing
 * step records its reason in failureReason_. The PNG is kept for GetImageSize and GetContent,
 * while Key and PartName come from the file name alone.
 */
#include "prep/overlay/ImageResource.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "markup/MarkupText.h"
#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"
#include "platform/com/XDException.h"
#include "platform/imaging/ImageDecoder.h"
#include "platform/imaging/ImagingResult.h"
#include "platform/imaging/PngWriter.h"

namespace {

const HRESULT kFileNotFound = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
const HRESULT kFileTooLarge = HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);

// A watermark image is bounded as the RIP bounds the images it draws: a small file may claim any
// size, and a larger one would be decoded, row by row, for minutes before the RIP refused it.
constexpr std::uint32_t kMaxImageSide = 0xFFFF;
constexpr std::uint64_t kMaxImageBytes = kMaxWholeImageBytes;  // as 8-bit RGBA

// The file name inside folder, or empty when it leads anywhere else.
std::filesystem::path FileInFolder(const std::string& folder, const std::string& name)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path relative(name);
    // A name that is absolute or has a root name is refused before any path is built from it.
    if (folder.empty() || name.empty() || relative.is_absolute() || relative.has_root_name())
        return {};
    // canonical needs the path to exist, so a missing folder, and below a missing file, give
    // empty.
    const fs::path root = fs::canonical(folder, error);
    if (error)
        return {};
    // The file itself, with every link followed, must still lie below the folder.
    const fs::path file = fs::canonical(root / relative, error);
    if (error)
        return {};
    // Every part of the folder must begin the file's path, with at least one part more. Folder /w
    // with name "../x.png" resolves to /x.png, which differs at the second part, so the result is
    // empty; the folder itself is refused too.
    const auto [rootEnd, fileAt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    return rootEnd == root.end() && fileAt != file.end() ? file : fs::path();
}

// The file's bytes when it is a plain file (a FIFO or device is never opened) of at most
// kMaxWatermarkFileBytes.
HRESULT ReadWholeFile(const std::filesystem::path& path, std::string* bytes)
{
    std::error_code error;
    // is_regular_file follows links; FIFOs, devices and folders are reported as not found.
    if (!std::filesystem::is_regular_file(path, error))
        return kFileNotFound;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return kFileNotFound;
    if (size > kMaxWatermarkFileBytes)
        return kFileTooLarge;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return kFileNotFound;
    // No more than the size it had: a file that grows meanwhile is read as it was.
    bytes->resize(static_cast<std::size_t>(size));
    in.read(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    if (in.bad())
        return E_FAIL;
    // A file that shrank meanwhile keeps only the bytes that were read.
    bytes->resize(static_cast<std::size_t>(in.gcount()));
    return S_OK;
}

bool WithinBounds(const ImageFrameInfo& info)
{
    // The product is taken in 64 bits, so sides at the limit cannot overflow it.
    return info.width <= kMaxImageSide && info.height <= kMaxImageSide &&
           std::uint64_t(info.width) * info.height * 4 <= kMaxImageBytes;
}

} // namespace

CImageResource::CImageResource(const OverlayContext& context) : context_(context), fileName_(context.chosenSettings.fileName)
{
}

HRESULT CImageResource::ConvertImageToPng()
{
    // A PNG already made is reused; a failed conversion leaves png_ empty, so the next call tries
    // again.
    if (!png_.empty())
        return S_OK;
    return GuardResult([&]() -> HRESULT {
        const std::string image = "the image '" + fileName_ + "'";
        const std::string userFile = TextProperty(kUserWatermarkFileProperty);
        // The user's own file is used as it is only when its name equals the property exactly; any
        // other name must resolve inside the watermark folder.
        const std::filesystem::path file =
            !userFile.empty() && fileName_ == userFile ? std::filesystem::path(userFile) : FileInFolder(TextProperty(kWatermarkFolderProperty), fileName_);
        if (file.empty()) {
            failureReason_ = image + " is no file of the printer's watermark folder";
            return kFileNotFound;
        }
        std::string bytes;
        HRESULT hr = ReadWholeFile(file, &bytes);
        if (hr == kFileTooLarge)
            failureReason_ = image + " is larger than " + std::to_string(kMaxWatermarkFileBytes >> 20) + " MiB";
        else if (FAILED(hr))
            failureReason_ = image + " cannot be read as a plain file";
        ComPtr<IStream> source, converted;
        if (SUCCEEDED(hr))
            hr = CreateStreamOnText(bytes, source.Put());
        std::unique_ptr<CImageFrame> frame;
        if (SUCCEEDED(hr)) {
            hr = DecodeImageFrame(source.Get(), &frame);
            if (FAILED(hr))
                failureReason_ = image + " cannot be decoded (" + FormatHresult(hr) + ")";
        }
        // The claimed size is checked before any pixels are written out as PNG.
        if (SUCCEEDED(hr) && !WithinBounds(frame->Info())) {
            const ImageFrameInfo& info = frame->Info();
            failureReason_ = image + FormatMarkup(" claims %u x %u pixels, more than %u a side or %llu MiB", info.width,
                                                  info.height, kMaxImageSide,
                                                  static_cast<unsigned long long>(kMaxImageBytes >> 20));
            hr = WINCODEC_ERR_IMAGESIZEOUTOFRANGE;
        }
        if (SUCCEEDED(hr))
            hr = CreateStreamOnHGlobal(converted.Put());
        if (SUCCEEDED(hr)) {
            // stopped may be null, and then the write never stops early; a cancellation records no
            // failure reason.
            const std::atomic<std::int32_t>* stopped = context_.stopped;
            hr = WritePngFrame(*frame, converted.Get(), [stopped] { return stopped && *stopped != 0; });
            if (FAILED(hr) && hr != HRESULT_FROM_WIN32(ERROR_PRINT_CANCELLED))
                failureReason_ = image + " cannot be converted (" + FormatHresult(hr) + ")";
        }
        if (SUCCEEDED(hr))
            hr = converted->Seek(0, STREAM_SEEK_SET, nullptr);
        std::string png;
        if (SUCCEEDED(hr))
            hr = ReadStreamToEnd(converted.Get(), &png);
        if (SUCCEEDED(hr))
            png_ = std::move(png);
        return hr;
    });
}

std::string CImageResource::TextProperty(const char* name) const
{
    CVariant value;
    // Only a string value counts; a missing bag, a failed read or any other type gives empty.
    if (context_.propertyBag && SUCCEEDED(context_.propertyBag->GetProperty(name, &value)) && value.vt == VT_BSTR)
        return BstrToUtf8(value.bstrVal);
    return {};
}

HRESULT CImageResource::GetImageSize(float* width, float* height)
{
    if (!width || !height)
        return E_POINTER;
    HRESULT hr = ConvertImageToPng();
    if (FAILED(hr))
        return hr;
    return GuardResult([&] {
        ComPtr<IStream> stream;
        std::unique_ptr<CImageFrame> frame;
        // The size is read back from the PNG just made, so it describes the frame that the part
        // will hold.
        HRESULT read = CreateStreamOnText(png_, stream.Put());
        if (SUCCEEDED(read))
            read = DecodeImageFrame(stream.Get(), &frame);
        if (FAILED(read))
            return read;
        const ImageFrameInfo& info = frame->Info();
        *width = static_cast<float>(info.width);
        *height = static_cast<float>(info.height);
        // Pixels become 1/96 inch through the image's resolution: 300 pixels at 150 per inch give
        // 192; without a resolution each pixel counts as one unit.
        if (info.resolutionX > 0 && info.resolutionY > 0) {
            *width = static_cast<float>(96.0 / info.resolutionX) * *width;
            *height = static_cast<float>(96.0 / info.resolutionY) * *height;
        }
        return S_OK;
    });
}

std::string CImageResource::Key() const { return fileName_; }

std::string CImageResource::PartName() const
{
    // Only the name after the last '\\', '/' or ':' is kept; with none, npos + 1 wraps to 0 and
    // the whole name is used.
    std::string base = fileName_.substr(std::min(fileName_.size(), fileName_.find_last_of("\\/:") + 1));
    for (char& c : base) {
        const auto u = static_cast<unsigned char>(c);
        // Anything but ASCII letters, digits, '.', '-' and '_' becomes '_', so "a b.png" becomes
        // "a_b.png".
        if (!(std::isalnum(u) && u < 0x80) && c != '.' && c != '-' && c != '_')
            c = '_';
    }
    // A 32-bit number from the whole name, with each byte xored in and then multiplied, is added
    // so that files with the same base name in different folders usually get different parts.
    std::uint32_t number = 2166136261u;
    for (const char c : fileName_)
        number = (number ^ static_cast<unsigned char>(c)) * 16777619u;
    return FormatMarkup("/WM_%s_%u.png", base.c_str(), number);
}

HRESULT CImageResource::GetContent(const std::string** content)
{
    const HRESULT hr = ConvertImageToPng();
    // On failure *content is left as it was.
    if (SUCCEEDED(hr))
        *content = &png_;
    return hr;
}

HRESULT CImageResource::DescribePart(IPartBase* part)
{
    ComPtr<IPartImage> image;
    // A part without the image interface is refused with E_NOINTERFACE rather than the query's own
    // error.
    if (FAILED(QueryTo(part, &image)))
        return E_NOINTERFACE;
    return image->SetImageContent("image/png");
}
