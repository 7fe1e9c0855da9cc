/*
 * Answers the converter's requests for a page's fonts, colour profiles and images. Each request
 * finds the named part on the page, reads or decodes it, and copies the result into memory from
 * the converter's own allocator. Fonts and profiles share ServePartBytes, while images are decoded
 * into a ConverterImage instead. Both paths first look in the cache bound to the page, keyed by
 * the part object, and store what they produced there when the cache takes its size. A part still
 * being received is retried up to wait.attempts times, with wait.pause between attempts.
 */
#include "rip/ResourceCallbacks.h"

#include <cstring>
#include <thread>
#include <type_traits>

#include "platform/com/ReadStreamAdapter.h"
#include "platform/com/XDException.h"
#include "platform/imaging/ImageDecoder.h"
#include "platform/imaging/ImagingResult.h"
#include "rip/ConverterImage.h"
#include "rip/DecodedImageCache.h"

// Gives the exports default visibility and C names.
#define RIP_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The part's size, asked of a new reader each time until it is known and not zero: a part the
// pipeline is still receiving may report nothing yet. After the last attempt its size stands,
// zero included; a failed last attempt is a failure. *stream is the reader of the last attempt.
HRESULT WaitForPartSize(IPartBase* part, const ResourceWait& wait, ComPtr<IPrintReadStream>* stream,
                        std::uint64_t* size)
{
    HRESULT hr = E_FAIL;
    for (int attempt = 0; attempt < wait.attempts; ++attempt) {
        // The pause comes between attempts, never before the first one.
        if (attempt > 0)
            std::this_thread::sleep_for(wait.pause);
        ComPtr<IStream> adapter;
        STATSTG stat;
        hr = part->GetStream(stream->Put());
        if (SUCCEEDED(hr))
            hr = CReadStreamAdapter::Create(stream->Get(), adapter.Put());
        if (SUCCEEDED(hr))
            hr = adapter->Stat(&stat, STATFLAG_NONAME);
        if (SUCCEEDED(hr)) {
            *size = stat.cbSize;
            // A size of zero counts as not yet known and leads to another attempt.
            if (stat.cbSize != 0)
                return hr;
        }
    }
    // With wait.attempts at 0 nothing is tried, and E_FAIL comes back.
    return hr;
}

// Reads size bytes: a part stream may hand its content out in several pieces.
bool ReadWhole(IPrintReadStream* stream, std::uint8_t* buffer, std::uint32_t size)
{
    std::uint32_t done = 0;
    while (done < size) {
        ULONG read = 0;
        BOOL end = 0;
        // A read of 0 bytes before size is reached ends the loop with failure. The end flag is not
        // consulted.
        if (FAILED(stream->ReadBytes(buffer + done, size - done, &read, &end)) || read == 0)
            return false;
        done += read;
    }
    return true;
}

template <class Part>
std::int32_t ServePartBytes(ConverterAllocateFn allocate, ConverterReleaseFn release, void* page, const char* partName,
                            void** data, std::uint32_t* size, const ResourceWait& wait)
{
    // The outputs are cleared first, so every early return leaves a null block and a size of 0.
    if (data)
        *data = nullptr;
    if (size)
        *size = 0;
    if (!allocate || !release || !data || !size)
        return 0;
    void* block = nullptr;
    const HRESULT hr = GuardResult([&]() -> HRESULT {
        ComPtr<Part> part;
        ThrowIfFailed(FindPageResource(static_cast<IFixedPage*>(page), partName, &part));
        // Every page asks again for the same fonts: the bytes read once are served from the job's cache.
        CDecodedImageCache* const cache = CPageImageCacheBinding::For(page);
        IUnknown* const key = part.Get();
        // A cache hit still allocates a new block and copies into it, so each answer is a separate
        // block from the converter's allocator.
        if (const auto kept = cache ? cache->Find(key) : nullptr) {
            block = allocate(static_cast<std::uint32_t>(kept->block.size()));
            if (!block)
                return E_OUTOFMEMORY;
            std::memcpy(block, kept->block.data(), kept->block.size());
            *size = static_cast<std::uint32_t>(kept->block.size());
            return S_OK;
        }
        ComPtr<IPrintReadStream> stream;
        std::uint64_t partSize = 0;
        ThrowIfFailed(WaitForPartSize(part.Get(), wait, &stream, &partSize));
        // A size that does not fit the allocator's 32-bit argument is refused before anything is
        // allocated.
        if (partSize > 0xFFFFFFFFu)
            return E_OUTOFMEMORY;
        block = allocate(static_cast<std::uint32_t>(partSize));
        if (!block)
            return E_OUTOFMEMORY;
        if (!ReadWhole(stream.Get(), static_cast<std::uint8_t*>(block), static_cast<std::uint32_t>(partSize)))
            return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
        *size = static_cast<std::uint32_t>(partSize);
        // Empty parts are never kept. The cache gets its own copy of the bytes, while the block
        // itself goes to the converter.
        if (cache && *size > 0 && cache->Takes(*size)) {
            const auto* bytes = static_cast<const std::uint8_t*>(block);
            cache->Keep(key, std::make_shared<const DecodedImage>(DecodedImage{ComPtr<IUnknown>(key), {bytes, bytes + *size}}));
        }
        return S_OK;
    });
    if (FAILED(hr)) {
        // Every failure hands block to the converter's release, so a half-read block is never
        // returned.
        release(block);
        *size = 0;
        return 0;
    }
    *data = block;
    return 1;
}

} // namespace

std::int32_t ServeFontData(ConverterAllocateFn allocate, ConverterReleaseFn release, void* page, const char* partName,
                           void** data, std::uint32_t* size, const ResourceWait& wait)
{
    return ServePartBytes<IPartFont>(allocate, release, page, partName, data, size, wait);
}

std::int32_t ServeProfileData(ConverterAllocateFn allocate, ConverterReleaseFn release, void* page,
                              const char* partName, void** data, std::uint32_t* size, const ResourceWait& wait)
{
    return ServePartBytes<IPartColorProfile>(allocate, release, page, partName, data, size, wait);
}

std::int32_t ServeImageData(ConverterAllocateFn allocate, ConverterReleaseFn release, void* page, const char* partName,
                            void** data, const ResourceWait& wait)
{
    if (data)
        *data = nullptr;
    if (!allocate || !release || !data)
        return 0;
    const HRESULT hr = GuardResult([&]() -> HRESULT {
        ComPtr<IPartImage> part;
        ThrowIfFailed(FindPageResource(static_cast<IFixedPage*>(page), partName, &part));
        CDecodedImageCache* const cache = CPageImageCacheBinding::For(page);
        IUnknown* const key = part.Get();
        if (const auto kept = cache ? cache->Find(key) : nullptr) {
            void* block = allocate(static_cast<std::uint32_t>(kept->block.size()));
            if (!block)
                return E_OUTOFMEMORY;
            std::memcpy(block, kept->block.data(), kept->block.size());
            *data = block;
            return S_OK;
        }
        // Until the part holds enough bytes for a decoder to know it, no decoder takes it.
        std::unique_ptr<CImageFrame> frame;
        HRESULT decoded = WINCODEC_ERR_COMPONENTNOTFOUND;
        // Only WINCODEC_ERR_COMPONENTNOTFOUND leads to another attempt; any other result, success
        // or failure, ends the loop. With no attempts at all, the call fails with that same
        // result.
        for (int attempt = 0; attempt < wait.attempts && decoded == WINCODEC_ERR_COMPONENTNOTFOUND; ++attempt) {
            if (attempt > 0)
                std::this_thread::sleep_for(wait.pause);
            ComPtr<IPrintReadStream> stream;
            ComPtr<IStream> adapter;
            decoded = part->GetStream(stream.Put());
            if (SUCCEEDED(decoded))
                decoded = CReadStreamAdapter::Create(stream.Get(), adapter.Put());
            if (SUCCEEDED(decoded))
                decoded = DecodeImageFrame(adapter.Get(), &frame);
        }
        ThrowIfFailed(decoded);
        std::uint32_t size = 0;
        // BuildConverterImage fills *data through the given allocator and reports the block's
        // size, which the cache check then uses.
        ThrowIfFailed(BuildConverterImage(*frame, allocate, release, data, &size));
        if (cache && cache->Takes(size)) {
            const auto* bytes = static_cast<const std::uint8_t*>(*data);
            cache->Keep(key, std::make_shared<const DecodedImage>(DecodedImage{ComPtr<IUnknown>(key), {bytes, bytes + size}}));
        }
        return S_OK;
    });
    return SUCCEEDED(hr) ? 1 : 0;
}

// The two unnamed pointer arguments are accepted and ignored, and ResourceWait{} supplies the
// wait.
RIP_EXPORT std::int32_t GetXPSFontData(ConverterAllocateFn allocate, ConverterReleaseFn release, void* page,
                                       const char* partName, void*, void*, void** data, std::uint32_t* size)
{
    return ServeFontData(allocate, release, page, partName, data, size, ResourceWait{});
}

RIP_EXPORT std::int32_t GetXPSICCData(ConverterAllocateFn allocate, ConverterReleaseFn release, void* page,
                                      const char* partName, void*, void*, void** data, std::uint32_t* size)
{
    return ServeProfileData(allocate, release, page, partName, data, size, ResourceWait{});
}

RIP_EXPORT std::int32_t GetXPSImageData(ConverterAllocateFn allocate, ConverterReleaseFn release, void* page,
                                        const char* partName, void*, void*, void** data)
{
    return ServeImageData(allocate, release, page, partName, data, ResourceWait{});
}

// The build stops if an export's signature differs from the function pointer type declared by the
// converter API.
static_assert(std::is_same_v<decltype(&GetXPSFontData), GetXPSFontDataFn>);
static_assert(std::is_same_v<decltype(&GetXPSICCData), GetXPSICCDataFn>);
static_assert(std::is_same_v<decltype(&GetXPSImageData), GetXPSImageDataFn>);
