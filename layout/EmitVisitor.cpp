#include "layout/EmitVisitor.h"

HRESULT EmitVisitor::VisitBinding(BindingProcessor& processor)
{
    bindingActive = true;
    const bool duplexOn = processor.duplex.On();
    const bool manual = processor.duplex.Manual();
    if (pendingSeparation) {
        // The separation blank fills the back of the side just printed, when there is one.
        if (processor.sideCount % 2 == 0 || !duplexOn) {
            blank = false;
        } else {
            processor.recomputeGutter = true;
            processor.sideCount += 1;
            emitBlank = !manual;
        }
    } else if (blank) {
        processor.sideCount += 1;
        processor.recomputeGutter = true;
        emitBlank = !duplexOn || !manual;
    } else {
        // The side's gutter moves the whole sheet: the outer canvas of a new composed page, or a
        // page that passes through. Tiles and booklet pages have theirs (none, or in the page's
        // placement).
        if (!posterTile && !processor.binding.Booklet()) {
            if (processor.recomputeGutter) {
                processor.RebuildGutter();
                processor.recomputeGutter = false;
            }
            sheet.Multiply(&processor.gutter, Gdiplus::MatrixOrderPrepend);
        }
        if (closeAfter || flush) {
            processor.sideCount += 1;
            processor.recomputeGutter = true;
        }
    }
    return S_OK;
}
