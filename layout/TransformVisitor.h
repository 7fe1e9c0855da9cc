#pragma once
// The transform visit of one content entry: where the logical page goes on its output page (tile,
// cell, binding shift), what of it shows, and the border of a sheet it starts.
#include "layout/BindingProcessor.h"
#include "layout/NUpProcessor.h"
#include "layout/PosterProcessor.h"

class TransformVisitor final : public LayoutVisitor {
public:
    TransformVisitor(const SheetRecord& sheetAfterRecord, const SheetRecord& pageRecord)
        : sheetMedia(sheetAfterRecord.media), page(pageRecord) {}

    // Identity matrices, no border, the page's imageable rectangle as clip; for entry.
    void Start(const SheetEntry& entry);

    HRESULT VisitPoster(PosterProcessor& processor) override;
    HRESULT VisitNUp(NUpProcessor& processor) override;
    HRESULT VisitBinding(BindingProcessor& processor) override;

    PageMediaSizeRecord sheetMedia;
    SheetRecord page;
    bool posterTile = false;
    Gdiplus::Matrix nup;
    Gdiplus::Matrix binding;
    Gdiplus::Matrix poster;
    SheetBorder border;
    ClipRect clip;
};
