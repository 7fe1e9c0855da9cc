#include "layout/BindingProcessor.h"

#include "geometry/GutterVector.h"
#include "layout/SheetEntry.h"

void BindingProcessor::RebuildGutter()
{
    gutter.Reset();
    if (binding.optionControl != 1 || binding.gutterControl != 1)
        return;
    const float length = MicronsToMarkup(binding.gutter);
    GutterVector shift;
    if (binding.kind == 4 || binding.kind == 5) {
        shift = BookletGutterVector(length, bookletParity == 1, documentOrientation);
    } else {
        const bool backSide = sideCount % 2 == 1;
        shift = BindingGutterVector(binding.kind, length, duplex.kind, backSide, documentOrientation,
                                    currentOrientation);
    }
    gutter.Translate(shift.dx, shift.dy, Gdiplus::MatrixOrderAppend);
}
