#pragma once
// The ConverterImage blocks of the images a job served, kept for the job within a budget, so that a
// logo on every page is decoded once. A block is kept under the image part itself (the package's
// pages share one part object for a shared resource), which it holds so that no other part can take
// its address while it is kept. The bytes of the fonts and colour profiles served are kept the same
// way, under their parts, so that a page does not read them again.
//
// The converter calls GetXPSImageData with the page alone: a page being converted is tied to its
// job's cache by a CPageImageCacheBinding, and the callback looks the cache up by the page.
#include <cstdint>
#include <vector>

#include "parts/BudgetCache.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"

struct DecodedImage {
    ComPtr<IUnknown> part;
    std::vector<std::uint8_t> block;  // the ConverterImage as served
    std::size_t size() const { return block.size(); }
};

// A 600 dpi A4 image in RGB is 105 MiB and is not kept; logos, stamps and photos of a few
// megabytes are.
inline constexpr std::uint64_t kDecodedImageBudget = 32ull << 20;

using CDecodedImageCache = CBudgetCache<IUnknown*, DecodedImage>;

// Ties page to cache while it exists; pages are tied one at a time per page object.
class CPageImageCacheBinding {
public:
    CPageImageCacheBinding(const void* page, CDecodedImageCache* cache);
    ~CPageImageCacheBinding();
    CPageImageCacheBinding(const CPageImageCacheBinding&) = delete;
    CPageImageCacheBinding& operator=(const CPageImageCacheBinding&) = delete;

    // The cache tied to page; null when none is.
    static CDecodedImageCache* For(const void* page);

private:
    const void* page_;
};
