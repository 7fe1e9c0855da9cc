#pragma once
// The texts of the Canvas that places a page's content and clips it to what shows.
#include <optional>
#include <string>
#include <string_view>

#include "platform/xml/Sax.h"

// <Canvas RenderTransform="transform" Clip="clip">, transform "m11,m12,m21,m22,dx,dy" and clip a
// path's data, both as they stand.
std::string PlacedCanvasStartTag(std::string_view transform, std::string_view clip);
// The clip of a whole page of that size: "M 0,0 L W,0 L W,H L 0, H Z".
std::string PageClipText(float width, float height);
// The clip of the page a FixedPage start tag describes, its Width and Height read as every filter
// reads markup numbers; empty when either is absent, not a finite number or not above 0.
std::optional<std::string> FixedPageClipText(SaxAttributes attributes);
// Why a page without that clip cannot be placed.
inline constexpr const char* kNoPageSize = "the FixedPage has no usable Width and Height to place it";
