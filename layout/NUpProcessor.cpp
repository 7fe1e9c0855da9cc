/*
 * Places pages in the cells of N-up sheets. Geometry is computed at the first page of a sheet run,
 * after a section change or a poster tile, from the page's paper and the printer's imageable areas
 * obtained through the query; it fixes the sheet, the cell order, the grid geometry and the border
 * lines. Each page then gets its orientation from DecideOrientation and its matrix from
 * PlaceNextPage, which advances cellIndex, so PlanPage must precede PlaceNextPage for each page.
 */
#include "layout/NUpProcessor.h"

#include "geometry/NUpGrid.h"
#include "geometry/NUpOrientation.h"
#include "geometry/NUpPlacement.h"

namespace {

// 80 µm lines, dashes of 1690 µm.
constexpr float kBorderThickness = 0.3023660f;
constexpr float kBorderDash = 6.387482f;

// Converts each micron field of the imageable area to markup units for the grid computation.
NUpArea AreaOf(const ImageableSizeRecord& area)
{
    return {MicronsToMarkupUnits(area.imageableWidth), MicronsToMarkupUnits(area.imageableHeight),
            MicronsToMarkupUnits(area.originWidth),    MicronsToMarkupUnits(area.originHeight),
            MicronsToMarkupUnits(area.extentWidth),    MicronsToMarkupUnits(area.extentHeight)};
}

// Swaps every width with its height; used for a turned sheet when the query gives no area.
ImageableSizeRecord Transposed(const ImageableSizeRecord& area)
{
    return {area.imageableHeight, area.imageableWidth, area.originHeight,
            area.originWidth,     area.extentHeight,   area.extentWidth};
}

}  // namespace

void NUpProcessor::TakeSettings(const NUpSettings& nupSettings, bool bookletBound)
{
    settings = nupSettings;
    // A default booklet has state None, so Booklet() is false unless the binding asked for one.
    booklet = bookletBound ? kJobBooklet : BookletSettings{};
}

bool NUpProcessor::NoteDocument()
{
    // Returns the flag from before this call; only a job-level N-up feature sets it.
    const bool alreadyForwarded = firstDocumentForwarded;
    if (settings.featureState == FeatureState::Job)
        firstDocumentForwarded = true;
    return alreadyForwarded;
}

void NUpProcessor::StartSection()
{
    cellIndex = 0;
    recomputeGeometry = true;
}

void NUpProcessor::StartOverAfterPosterTile()
{
    // Unlike StartSection this also forces the cell matrix to be recomputed for the first page
    // after the tile.
    recomputeGeometry = true;
    recomputeCell = true;
    cellIndex = 0;
}

void NUpProcessor::PlanPage(const SheetRecord& page, const ImageableAreaQuery& query)
{
    // One geometry serves every later sheet, until a new section or a poster.
    if (cellIndex == 0 && recomputeGeometry) {
        ComputeGeometry(page, query);
        recomputeGeometry = false;
    }
    DecideOrientation(page);
}

void NUpProcessor::ComputeGeometry(const SheetRecord& page, const ImageableAreaQuery& query)
{
    const PageMediaSizeRecord& media = page.media;
    const bool portraitPage = PortraitClass(media.orientation);
    const float across = MicronsToMarkupUnits(portraitPage ? media.width : media.height);
    const float down = MicronsToMarkupUnits(portraitPage ? media.height : media.width);
    // Defaults from the paper alone: portrait extents are across by down, landscape ones down by
    // across. The queries with orientation 1 and 0 overwrite the portrait and landscape extents
    // when the printer answers.
    NUpPageExtents extents{across, down, down, across};
    // The printable extent of the page's paper both ways round, from the printer where it can tell.
    PageMediaSizeRecord turned = media;
    ImageableSizeRecord area;
    turned.orientation = 1;
    if (query(turned, &area)) {
        extents.portraitWidth = MicronsToMarkupUnits(area.extentWidth);
        extents.portraitHeight = MicronsToMarkupUnits(area.extentHeight);
    }
    turned.orientation = 0;
    if (query(turned, &area)) {
        extents.landscapeWidth = MicronsToMarkupUnits(area.extentWidth);
        extents.landscapeHeight = MicronsToMarkupUnits(area.extentHeight);
    }

    sheet = page;
    const NUpGrid grid = ChooseNUpGrid(settings.pagesPerSheet, Booklet(), portraitPage);
    flippedGrid = grid.flipsSheet;
    // A grid that turns the sheet also turns its paper, and the sheet's area is asked of the
    // printer for that orientation.
    if (grid.flipsSheet) {
        sheet.media.orientation = FlippedOrientation(media.orientation);
        if (!query(sheet.media, &sheet.imageable))
            sheet.imageable = Transposed(page.imageable);
    }
    const PresentationDirection direction = Booklet() ? booklet.direction : settings.direction;
    cellMap = NUpCellMap(grid.columns, grid.rows, static_cast<std::int32_t>(direction));
    // Booklets never get border lines, whatever the settings ask.
    const bool lines = settings.borderLine != BorderLine::None && !Booklet();
    geometry = ComputeNUpSheetGeometry(grid, AreaOf(sheet.imageable), PortraitClass(sheet.media.orientation), extents, lines);
    // Reset on every recomputation, so a run without lines keeps no lines from an earlier run.
    border = SheetBorder();
    if (lines) {
        border.thickness = kBorderThickness;
        border.dash = kBorderDash;
        border.horizontal = geometry.horizontal;
        border.vertical = geometry.vertical;
        border.kind = settings.borderLine;
    }
    recomputeCell = true;
}

void NUpProcessor::DecideOrientation(const SheetRecord& page)
{
    const std::uint32_t sheetOrientation = sheet.media.orientation;
    const std::uint32_t pageOrientation = page.media.orientation;
    rotate = NUpRotates(flippedGrid, sheetOrientation, pageOrientation);
    pagePortrait = PortraitClass(pageOrientation);
    reverseMismatch = ReverseMismatch(sheetOrientation, pageOrientation);
    pageWidth = MicronsToMarkupUnits(page.imageable.imageableWidth);
    pageHeight = MicronsToMarkupUnits(page.imageable.imageableHeight);
}

Gdiplus::Matrix NUpProcessor::PlaceNextPage()
{
    Gdiplus::Matrix placement;
    // One page per sheet is placed by its own matrix on every call; the cell grid is not used.
    if (settings.pagesPerSheet == 1) {
        placement = OnePagePerSheetMatrix(PortraitClass(sheet.media.orientation), pagePortrait, landscapeRotation90,
                                          pageWidth, pageHeight, MicronsToMarkupUnits(sheet.imageable.imageableWidth),
                                          MicronsToMarkupUnits(sheet.imageable.imageableHeight));
    } else {
        if (recomputeCell) {
            const float angle = NUpCellAngle(rotate, pagePortrait, reverseMismatch, landscapeRotation90);
            cellMatrix = NUpCellMatrix(geometry, cellMap.At(cellIndex), angle, pageWidth, pageHeight);
            recomputeCell = false;
        }
        placement = cellMatrix;
    }
    // Set after every placement, so the next page's cell matrix is always computed anew from its
    // cell.
    recomputeCell = true;
    // Example with 4 pages per sheet: cellIndex goes 0, 1, 2, 3, then wraps to 0 for the next
    // sheet; with 1 it stays 0.
    if (++cellIndex >= settings.pagesPerSheet)
        cellIndex = 0;
    return placement;
}
