#pragma once
// Pages on output sheets: the sheet's paper and imageable area, the grid of cells, the scale of
// the pages, the cell of each page in the order of the presentation direction, the turn of a page
// whose orientation does not match its cell, and the border lines between cells. With one page
// per sheet (two-sided printing without N-up) a page is turned to the sheet and centred.
#include <cstdint>
#include <functional>

#include "geometry/NUpCellMap.h"
#include "geometry/NUpSheetGeometry.h"
#include "layout/LayoutVisitor.h"
#include "layout/SheetEntry.h"
#include "tickets/ImageableSizeRecord.h"
#include "tickets/NUpSettings.h"
#include "tickets/PageMediaSizeRecord.h"

// The booklet the N-up processor composes, given by the settings pass from the binding.
struct BookletSettings {
    enum class State : std::int32_t { None = -1, Job = 0 };
    State state = State::None;
    std::int32_t pages = 0;
    PresentationDirection direction = PresentationDirection::RightBottom;
    BorderLine border = BorderLine::SolidLine;
    std::int32_t mode = 0;
};
// A booklet bound in the job: two pages a side, RightBottom, no lines.
inline constexpr BookletSettings kJobBooklet{BookletSettings::State::Job, 2, PresentationDirection::RightBottom,
                                             BorderLine::None, 0};

// The printer's imageable area for a paper in an orientation; false when it cannot be had.
using ImageableAreaQuery = std::function<bool(const PageMediaSizeRecord& media, ImageableSizeRecord* area)>;

class NUpProcessor final : public LayoutProcessor {
public:
    HRESULT Accept(LayoutVisitor& visitor) override { return visitor.VisitNUp(*this); }
    bool IsActive() const override { return settings.pagesPerSheet > 0; }
    void Reset() { *this = NUpProcessor(); }

    // The settings pass: the N-up settings, and the job booklet when booklet is set.
    const NUpSettings& Settings() const { return settings; }
    void TakeSettings(const NUpSettings& nupSettings, bool bookletBound);
    // The LandscapeRotation property is 90 (otherwise 270).
    void SetLandscapeRotation90(bool rotation90) { landscapeRotation90 = rotation90; }
    // At each document: whether the job's first document already went on (the flag before this
    // call); with a job-level N-up feature the first one counts as gone on from now.
    bool NoteDocument();

    // A new section of the job (its DivideCondition changed): the next page starts a sheet.
    void StartSection();
    // After a poster tile the next page starts a sheet with new geometry.
    void StartOverAfterPosterTile();
    // The planning of a page: at the start of a sheet whose geometry must be made, the geometry
    // (see ComputeGeometry); then how the page sits on it (see DecideOrientation).
    void PlanPage(const SheetRecord& page, const ImageableAreaQuery& query);
    // The placement of the current page: in its cell, or alone on the sheet with one page per
    // sheet; then the next page's index within the sheet.
    Gdiplus::Matrix PlaceNextPage();

    bool Booklet() const { return booklet.state == BookletSettings::State::Job; }
    // The index of the next page within its sheet.
    std::int32_t CellIndex() const { return cellIndex; }
    // The sheet of the current sheet run.
    const SheetRecord& Sheet() const { return sheet; }
    const NUpSheetGeometry& Geometry() const { return geometry; }
    // The border lines of every sheet of the run, kind None without lines.
    const SheetBorder& Border() const { return border; }

private:
    // The sheet of a sheet run from its first page: paper (turned for 2, 6 and 8 pages and for
    // booklets), imageable area, mirror, grid, cells, scale and border lines. query gives the
    // printer's imageable areas; without them the page's own sizes stand in.
    void ComputeGeometry(const SheetRecord& page, const ImageableAreaQuery& query);
    // How the page of that record sits on the sheet: turned a quarter, turned a half, upright.
    void DecideOrientation(const SheetRecord& page);

    NUpSettings settings;
    BookletSettings booklet;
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
    SheetBorder border;
    bool flippedGrid = false;
};
