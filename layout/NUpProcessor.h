#pragma once
// Pages on output sheets: the sheet's paper and imageable area, the index of the next page within
// the sheet, and the placement of each page. Every page is placed as on a one-page sheet, turned
// to the sheet's orientation and centred; the grid of cells comes with N-up placement.
#include <cstdint>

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

class NUpProcessor final : public LayoutProcessor {
public:
    HRESULT Accept(LayoutVisitor& visitor) override { return visitor.VisitNUp(*this); }
    bool IsActive() const override { return settings.pagesPerSheet > 0; }
    void Reset() { *this = NUpProcessor(); }

    // Takes the sheet from the page that starts a sheet run: its paper, imageable area and mirror.
    void ComputeGeometry(const SheetRecord& page);
    // The placement of a page of that size (1/96 inch, orientation code) on the sheet.
    Gdiplus::Matrix PagePlacement(float pageWidth, float pageHeight, std::uint32_t pageOrientation) const;
    // The next page's index within the sheet, after one more page.
    void Advance();

    NUpSettings settings;
    BookletRecord booklet;
    std::int32_t cellIndex = 0;
    bool recomputeGeometry = true;
    bool recomputeCell = true;
    bool landscapeRotation90 = false;
    bool firstDocumentForwarded = false;
    SheetRecord sheet;
};
