#pragma once
// The shape of a FixedPage, read from its start tag alone: whether it is wider than high.
#include "platform/pipeline/XpsParts.h"

enum class PageShape { kUnknown, kPortrait, kLandscape };

// kLandscape for Width > Height, kPortrait for Height > Width; kUnknown for a square page, a page
// without a readable Width or Height, or markup that cannot be read (its filter tells why later).
PageShape ReadFixedPageShape(IFixedPage* page);
