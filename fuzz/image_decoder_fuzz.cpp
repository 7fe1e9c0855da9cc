// Fuzzes the image decoding stand-in and the converter's image block: any bytes as an image part,
// decoded (PNG, JPEG, TIFF) and turned into a ConverterImage row by row, as GetXPSImageData does.
// Seed corpus: seeds/image_decoder_fuzz/ (small images of the corpus packages, the TIFFs cropped), e.g.
//   ./image_decoder_fuzz -max_len=65536 fuzz-corpus/ fuzz/seeds/image_decoder_fuzz
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/LiveObjectCheck.h"
#include "platform/com/ComPtr.h"
#include "platform/imaging/ImageDecoder.h"
#include "rip/ConverterImage.h"

namespace {

// A tiny header may claim a frame that takes long to fill; the fuzzer looks for faults, not time.
constexpr std::uint64_t kFuzzPixelLimit = 1u << 22;

void* Allocate(std::uint32_t size) { return std::malloc(size ? size : 1); }
void Release(void* block) { std::free(block); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CLiveObjectCheck check;
    ComPtr<IStream> stream;
    if (FAILED(CreateStreamOnText(std::string_view(reinterpret_cast<const char*>(data), size), stream.Put())))
        return 0;
    std::unique_ptr<CImageFrame> frame;
    if (FAILED(DecodeImageFrame(stream.Get(), &frame)))
        return 0;
    const ImageFrameInfo& info = frame->Info();
    if (std::uint64_t(info.width) * info.height > kFuzzPixelLimit)
        return 0;
    void* block = nullptr;
    if (SUCCEEDED(BuildConverterImage(*frame, Allocate, Release, &block)))
        Release(block);
    return 0;
}
