#pragma once
// The markup the finisher adds to a page: the transform of its turn or mirror image, the clip of
// a poster tile's imageable area and the tile's cut-out marks. Numbers "%.2f", lengths in 1/96
// inch. Each raises CXDException or std::bad_alloc when the text cannot be made.
#include <string>

#include "tickets/FinishSettings.h"

// The RenderTransform value, with its double quotes, for a width × height page; empty when the
// page is neither turned nor mirrored.
std::string FinishTransformText(const FinishSettings& settings, float width, float height);
// The start tag of the Canvas that clips the content to the imageable area.
std::string CutOutClipText(const FinishSettings& settings);
// The Path of the cut-out marks at the imageable area.
std::string CutOutMarksText(const FinishSettings& settings);
