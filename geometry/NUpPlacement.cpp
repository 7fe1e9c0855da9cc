/*
 * Builds each placement matrix by appending rotation, then scale, then a move computed last from
 * the page centre as those steps leave it. Because the move is measured rather than derived, the
 * centring holds whatever the turn or scale.
 */
#include "geometry/NUpPlacement.h"

namespace {

// Appends the move that brings the centre of the page, as m places it, to target.
void CentreOn(Gdiplus::Matrix& m, float pageWidth, float pageHeight, Gdiplus::PointF target)
{
    // The move is taken from the centre as transformed so far, so it must come after every rotate
    // and scale, or the wrong point would land on the target.
    Gdiplus::PointF centre{pageWidth / 2, pageHeight / 2};
    m.TransformPoints(&centre);
    m.Translate(target.X - centre.X, target.Y - centre.Y, Gdiplus::MatrixOrderAppend);
}

}  // namespace

float NUpCellAngle(bool rotate, bool pagePortrait, bool reverseMismatch, bool landscapeRotation90)
{
    if (!rotate)
        return reverseMismatch ? 180.0f : 0.0f;
    // Each flag negates the quarter turn, so both together cancel: a portrait page upside down
    // with LandscapeRotation 90 still turns +90°.
    float angle = pagePortrait ? 90.0f : -90.0f;
    if (reverseMismatch)
        angle = -angle;
    if (landscapeRotation90)
        angle = -angle;
    return angle;
}

Gdiplus::Matrix NUpCellMatrix(const NUpSheetGeometry& geometry, NUpCell cell, float angle, float pageWidth,
                              float pageHeight)
{
    Gdiplus::Matrix m;
    if (angle != 0)
        m.Rotate(angle, Gdiplus::MatrixOrderAppend);
    m.Scale(geometry.scale, geometry.scale, Gdiplus::MatrixOrderAppend);
    // The cell's centre is half a pitch past the origin less the scaled half margin, plus whole
    // pitches. With pitch 400, origin 20, shift 10 and column 1, that is 200 + 10 + 400 = 610.
    const Gdiplus::PointF cellCentre{
        geometry.cellWidth / 2 + (geometry.originX - geometry.shiftX) + static_cast<float>(cell.column) * geometry.cellWidth,
        geometry.cellHeight / 2 + (geometry.originY - geometry.shiftY) + static_cast<float>(cell.row) * geometry.cellHeight};
    CentreOn(m, pageWidth, pageHeight, cellCentre);
    return m;
}

Gdiplus::Matrix OnePagePerSheetMatrix(bool sheetPortrait, bool pagePortrait, bool landscapeRotation90, float pageWidth,
                                      float pageHeight, float sheetWidth, float sheetHeight)
{
    Gdiplus::Matrix m;
    // A page of the sheet's own class gets no rotation, only centring.
    if (sheetPortrait && !pagePortrait)
        m.Rotate(landscapeRotation90 ? 90.0f : -90.0f, Gdiplus::MatrixOrderAppend);
    else if (!sheetPortrait && pagePortrait)
        m.Rotate(landscapeRotation90 ? -90.0f : 90.0f, Gdiplus::MatrixOrderAppend);
    CentreOn(m, pageWidth, pageHeight, {sheetWidth / 2, sheetHeight / 2});
    return m;
}
