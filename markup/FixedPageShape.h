#pragma once
// The shape of a FixedPage, read from its start tag alone: whether it is wider than high.
#include "markup/MarkupNumbers.h"
#include "platform/pipeline/XpsParts.h"

enum class PageShape { kUnknown, kPortrait, kLandscape };

// kLandscape for Width > Height, kPortrait for Height > Width; kUnknown for a square page, a page
// without a readable Width or Height, or markup that cannot be read (its filter tells why later).
PageShape ReadFixedPageShape(IFixedPage* page);

// The page's Width, Height and boxes, read from its start tag alone; false when the markup cannot
// be read up to it.
bool ReadFixedPageStartGeometry(IFixedPage* page, FixedPageGeometry* geometry);
