#pragma once
// Results of the image decoding stand-in, with the values of the image decoding service.
#include <cstdint>

#include "platform/com/Hresult.h"

inline constexpr HRESULT WINCODEC_ERR_UNKNOWNIMAGEFORMAT = MakeHresult(0x88982F07);  // a format known but not decoded
inline constexpr HRESULT WINCODEC_ERR_PALETTEUNAVAILABLE = MakeHresult(0x88982F45);
inline constexpr HRESULT WINCODEC_ERR_COMPONENTNOTFOUND = MakeHresult(0x88982F50);  // no decoder knows the bytes
inline constexpr HRESULT WINCODEC_ERR_BADIMAGE = MakeHresult(0x88982F60);
inline constexpr HRESULT WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT = MakeHresult(0x88982F80);
inline constexpr HRESULT WINCODEC_ERR_IMAGESIZEOUTOFRANGE = MakeHresult(0x88982F8A);

// The most bytes a decoder holds for a whole decoded image when the format makes it read the image
// at once (interlaced PNG, TIFF layouts read through RGBA); larger images are refused before any
// allocation. Images read row by row are not bound by it.
inline constexpr std::uint64_t kMaxWholeImageBytes = 512ull << 20;
