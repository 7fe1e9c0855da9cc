#pragma once
// Pages on output sheets: the sheet's paper and imageable area, the grid of cells, the scale of
// the pages, the cell of each page in the order of the presentation direction, the turn of a page
// whose orientation does not match its cell, and the border lines between cells. With one page
// per sheet (two-sided printing without N-up) a page is turned to the sheet and centred.
#include <cstdint>
#include <functional>

#include "framework/ImageableSizeRecord.h"
#include "framework/PageMediaSizeRecord.h"
#include "geometry/NUpCellMap.h"
#include "geometry/NUpSheetGeometry.h"
#include "layout/LayoutVisitor.h"
#include "layout/SheetEntry.h"
#include "layout/settings/NUpSettings.h"

struct BookletRecord {
    std::int32_t state = -1;  // -1 no booklet, 0 booklet
    std::int32_t pages = 0;
    std::int32_t direction = 0;
    std::int32_t border = 1;
    std::int32_t mode = 0;
};

// The printer's imageable area for a paper in an orientation; false when it cannot be had.
using ImageableAreaQuery = std::function<bool(const PageMediaSizeRecord& media, ImageableSizeRecord* area)>;

class NUpProcessor final : public LayoutProcessor {
public:
    HRESULT Accept(LayoutVisitor& visitor) override { return visitor.VisitNUp(*this); }
    bool IsActive() const override { return settings.pagesPerSheet > 0; }
    void Reset() { *this = NUpProcessor(); }

    // The sheet of a sheet run from its first page: paper (turned for 2, 6 and 8 pages and for
    // booklets), imageable area, mirror, grid, cells, scale and border lines. query gives the
    // printer's imageable areas; without them the page's own sizes stand in.
    void ComputeGeometry(const SheetRecord& page, const ImageableAreaQuery& query);
    // How the page of that record sits on the sheet: turned a quarter, turned a half, upright.
    void DecideOrientation(const SheetRecord& page);
    // The placement of the current page: in its cell, or alone on the sheet with one page per
    // sheet; then the next page's index within the sheet.
    Gdiplus::Matrix PlaceNextPage();

    bool Booklet() const { return booklet.state == 0; }

    NUpSettings settings;
    BookletRecord booklet;
    std::int32_t cellIndex = 0;
    bool recomputeGeometry = true;
    bool recomputeCell = true;
    bool rotate = false;
    bool pagePortrait = true;
    bool reverseMismatch = false;
    bool landscapeRotation90 = false;
    bool firstDocumentForwarded = false;
    float pageWidth = 0;
    float pageHeight = 0;
    SheetRecord sheet;
    NUpSheetGeometry geometry;
    NUpCellMap cellMap;
    Gdiplus::Matrix cellMatrix;
    // The border lines of every sheet of the run, kind 0 without lines.
    SheetBorder border;

private:
    bool flippedGrid = false;
};
