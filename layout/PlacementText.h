#pragma once
// The attribute texts that place a logical page on an output page.
#include <optional>
#include <string>

#include "layout/SheetEntry.h"
#include "platform/xml/Sax.h"

// "m11,m12,m21,m22,dx,dy" as "%.6f,%.6f,%.6f,%.6f,%.3f,%.3f".
std::string TransformText(const Gdiplus::Matrix& matrix);
// The same matrix with two decimals throughout, for the outer canvas of a shifted sheet.
std::string SheetTransformText(const Gdiplus::Matrix& matrix);
// "M x1,y1 L x2,y1 L x2,y2 L x1,y2 Z" with two decimals.
std::string ClipText(const ClipRect& clip);
// The clip of a whole page of that size: "M 0,0 L W,0 L W,H L 0, H Z".
std::string PageClipText(float width, float height);
// The clip of the page a FixedPage start tag describes, its Width and Height read as every filter
// reads markup numbers; empty when either is absent, not a finite number or not above 0.
std::optional<std::string> FixedPageClipText(SaxAttributes attributes);
// Why a page without that clip cannot be placed.
inline constexpr const char* kNoPageSize = "the FixedPage has no usable Width and Height to place it";
