#pragma once
// The resource callbacks the converter calls back while it converts a page: the bytes of a font or
// colour profile part, or a decoded image as a ConverterImage, of the page given to
// XpsSetConvResAPI. Exported by the deliverable with C linkage. They keep no state of their own: an
// image of a page tied to its job's cache (DecodedImageCache.h) is decoded once and a font or
// profile read once, then served from there, byte for byte the same. Every failure answers 0 with a null result, and the converter's allocator is not asked for
// memory when the part is refused, unknown or not yet decodable.
#include "converter/ConverterApi.h"
#include "rip/PageResource.h"

extern "C" {
std::int32_t GetXPSFontData(ConverterAllocateFn allocate, ConverterReleaseFn release, void* page, const char* partName,
                            void* ignored1, void* ignored2, void** data, std::uint32_t* size);
std::int32_t GetXPSICCData(ConverterAllocateFn allocate, ConverterReleaseFn release, void* page, const char* partName,
                           void* ignored1, void* ignored2, void** data, std::uint32_t* size);
std::int32_t GetXPSImageData(ConverterAllocateFn allocate, ConverterReleaseFn release, void* page,
                             const char* partName, void* ignored1, void* ignored2, void** data);
}

// The work of the exports with the wait for a part still being received given (the exports use
// ResourceWait{}). page is the IFixedPage given to XpsSetConvResAPI.
std::int32_t ServeFontData(ConverterAllocateFn allocate, ConverterReleaseFn release, void* page, const char* partName,
                           void** data, std::uint32_t* size, const ResourceWait& wait);
std::int32_t ServeProfileData(ConverterAllocateFn allocate, ConverterReleaseFn release, void* page,
                              const char* partName, void** data, std::uint32_t* size, const ResourceWait& wait);
std::int32_t ServeImageData(ConverterAllocateFn allocate, ConverterReleaseFn release, void* page, const char* partName,
                            void** data, const ResourceWait& wait);
