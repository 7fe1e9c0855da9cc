#include "layout/NUpProcessor.h"

namespace {

bool PortraitClass(std::uint32_t orientation) { return orientation == 1 || orientation == 3; }

}  // namespace

void NUpProcessor::ComputeGeometry(const SheetRecord& page)
{
    sheet = page;
    recomputeCell = true;
}

Gdiplus::Matrix NUpProcessor::PagePlacement(float pageWidth, float pageHeight, std::uint32_t pageOrientation) const
{
    Gdiplus::Matrix placement;
    const bool sheetPortrait = PortraitClass(sheet.media.orientation);
    const bool pagePortrait = PortraitClass(pageOrientation);
    if (sheetPortrait && !pagePortrait)
        placement.Rotate(landscapeRotation90 ? 90.0f : -90.0f, Gdiplus::MatrixOrderAppend);
    else if (!sheetPortrait && pagePortrait)
        placement.Rotate(landscapeRotation90 ? -90.0f : 90.0f, Gdiplus::MatrixOrderAppend);
    Gdiplus::PointF centre{pageWidth / 2, pageHeight / 2};
    placement.TransformPoints(&centre);
    placement.Translate(MicronsToMarkup(sheet.imageable.imageableWidth) / 2 - centre.X,
                        MicronsToMarkup(sheet.imageable.imageableHeight) / 2 - centre.Y, Gdiplus::MatrixOrderAppend);
    return placement;
}

void NUpProcessor::Advance()
{
    recomputeCell = true;
    if (++cellIndex >= settings.pagesPerSheet)
        cellIndex = 0;
}
