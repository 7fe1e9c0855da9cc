#include "layout/EmitVisitor.h"

HRESULT EmitVisitor::VisitBinding(BindingProcessor& processor)
{
    bindingActive = true;
    const bool duplexOn = processor.Duplex().On();
    const bool manual = processor.Duplex().Manual();
    if (pendingSeparation) {
        // The separation blank fills the back of the side just printed, when there is one.
        if (processor.OnFrontSide() || !duplexOn) {
            blank = false;
        } else {
            processor.CountSide();
            emitBlank = !manual;
        }
    } else if (blank) {
        processor.CountSide();
        emitBlank = !duplexOn || !manual;
    } else {
        // The side's gutter moves the whole sheet: the outer canvas of a new composed page, or a
        // page that passes through. Tiles and booklet pages have theirs (none, or in the page's
        // placement).
        if (!posterTile && !processor.Binding().Booklet())
            sheet.Multiply(&processor.SideGutter(), Gdiplus::MatrixOrderPrepend);
        if (closeAfter || flush)
            processor.CountSide();
    }
    return S_OK;
}
