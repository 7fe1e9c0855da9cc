/*
 * Keeps the gutter translation for the side about to be printed and rebuilds it only when needed.
 * CountSide, StartSection and NextBookletPageGutter mark it stale, and the next SideGutter call
 * rebuilds it from sideCount, bookletParity and the orientations. TakeSheetOrientation records the
 * current orientation and fixes the document's orientation from the first one it sees after a
 * Reset.
 */
#include "layout/BindingProcessor.h"

#include "geometry/GutterVector.h"
#include "layout/SheetEntry.h"

void BindingProcessor::RebuildGutter()
{
    // The matrix is reset first, so it stays the identity whenever either control is not On.
    gutter.Reset();
    if (binding.optionControl != OffOn::On || binding.gutterControl != OffOn::On)
        return;
    const float length = MicronsToMarkupUnits(binding.gutter);
    GutterVector shift;
    if (IsBooklet(binding.kind)) {
        shift = BookletGutterVector(length, bookletParity == 1, documentOrientation);
    } else {
        // An odd count means a back side: after one printed side, sideCount is 1 and the gutter is
        // turned over.
        const bool backSide = sideCount % 2 == 1;
        shift = BindingGutterVector(static_cast<std::int32_t>(binding.kind), length, static_cast<std::int32_t>(duplex.kind),
                                    backSide, documentOrientation, currentOrientation);
    }
    gutter.Translate(shift.dx, shift.dy, Gdiplus::MatrixOrderAppend);
}

void BindingProcessor::TakeSettings(const BindingSettings& bindingSettings, const DuplexSettings& duplexSettings)
{
    binding = bindingSettings;
    duplex = duplexSettings;
}

void BindingProcessor::CountSide()
{
    sideCount += 1;
    recomputeGutter = true;
}

void BindingProcessor::StartSection()
{
    // Outside a booklet a section change leaves the gutter alone; a booklet restarts at parity 0.
    if (!binding.Booklet())
        return;
    recomputeGutter = true;
    bookletParity = 0;
}

void BindingProcessor::TakeSheetOrientation(std::uint32_t orientation)
{
    if (refreshDocumentSheet) {
        documentOrientation = orientation;
        refreshDocumentSheet = false;
    }
    currentOrientation = orientation;
}

const Gdiplus::Matrix& BindingProcessor::SideGutter()
{
    if (recomputeGutter) {
        RebuildGutter();
        recomputeGutter = false;
    }
    return gutter;
}

Gdiplus::Matrix BindingProcessor::NextBookletPageGutter()
{
    // The copy is taken before the flag and parity change, so the caller gets this page's gutter
    // and the next call rebuilds it for the other parity.
    const Gdiplus::Matrix pageGutter = SideGutter();
    recomputeGutter = true;
    bookletParity = 1 - bookletParity;
    return pageGutter;
}
