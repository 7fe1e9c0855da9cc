#pragma once
// Where a logical page goes on its output sheet: into a cell of an N-up grid, or alone on a
// sheet, turned to the sheet's orientation and centred. Lengths in 1/96 inch.
#include <cstdint>

#include "geometry/NUpCellMap.h"
#include "geometry/NUpSheetGeometry.h"
#include "platform/gdiplus/Matrix.h"

// The turn of a page in its cell, in degrees: a quarter (−90° for a landscape page, +90° for a
// portrait one, the other way for a page upside down on the sheet or with LandscapeRotation 90)
// when it rotates, a half when only upside down, else 0.
float NUpCellAngle(bool rotate, bool pagePortrait, bool reverseMismatch, bool landscapeRotation90);

// The page of pageWidth × pageHeight turned by angle, scaled by the geometry's scale and moved so
// that its centre is the centre of cell.
Gdiplus::Matrix NUpCellMatrix(const NUpSheetGeometry& geometry, NUpCell cell, float angle, float pageWidth,
                              float pageHeight);

// A page alone on its sheet: turned a quarter when its class differs from the sheet's (−90° for a
// landscape page on a portrait sheet, +90° for the other way, both reversed with
// LandscapeRotation 90), not scaled, centred on the sheet.
Gdiplus::Matrix OnePagePerSheetMatrix(bool sheetPortrait, bool pagePortrait, bool landscapeRotation90, float pageWidth,
                                      float pageHeight, float sheetWidth, float sheetHeight);
