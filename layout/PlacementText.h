#pragma once
// The attribute texts that place a logical page on an output page.
#include <string>

#include "layout/SheetEntry.h"

// "m11,m12,m21,m22,dx,dy" as "%.6f,%.6f,%.6f,%.6f,%.3f,%.3f".
std::string TransformText(const Gdiplus::Matrix& matrix);
// The same matrix with two decimals throughout, for the outer canvas of a shifted sheet.
std::string SheetTransformText(const Gdiplus::Matrix& matrix);
// "M x1,y1 L x2,y1 L x2,y2 L x1,y2 Z" with two decimals.
std::string ClipText(const ClipRect& clip);
