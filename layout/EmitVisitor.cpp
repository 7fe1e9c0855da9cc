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
            processor.sideCount += 1;
            emitBlank = !manual;
        }
    } else if (blank) {
        processor.sideCount += 1;
        emitBlank = !duplexOn || !manual;
    } else {
        // The gutter shift is the identity until binding gutters are placed.
        if (!posterTile && !processor.binding.Booklet())
            sheet.Multiply(&processor.gutter, Gdiplus::MatrixOrderAppend);
        if (closeAfter || flush)
            processor.sideCount += 1;
    }
    return S_OK;
}
