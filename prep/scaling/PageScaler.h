#pragma once
// The scaling of one page: the output page's Width and Height, and the Canvas (two for the box
// fits) that wraps the page's content with the fit's RenderTransform and the content-box Clip.
// Made per part by ReadScalingSettings; the page writer gives it the page's own size and boxes
// when it reads the FixedPage start tag.
#include <string>

#include "geometry/ScalingFit.h"
#include "platform/gdiplus/Matrix.h"
#include "tickets/ImageableSizeRecord.h"
#include "tickets/PageMediaSizeRecord.h"
#include "tickets/PageScalingRecord.h"

struct OutputPageSize {
    float width = 0;  // 1/96 inch
    float height = 0;
};

class CPageScaler {
public:
    // paper: the page ticket's paper as the application chose it; areaBefore and areaAfter: the
    // imageable areas before and after FitToPaper changed the ticket's paper (equal otherwise).
    CPageScaler(const PageScalingRecord& settings, const PageMediaSizeRecord& paper,
                const ImageableSizeRecord& areaBefore, const ImageableSizeRecord& areaAfter);

    const PageScalingRecord& Settings() const { return settings_; }
    // The page's own Width and Height and its boxes, in 1/96 inch.
    void SetPage(float width, float height, const FitRect& bleedBox, const FitRect& contentBox);

    // The paper printed on (the fit paper for FitToPaper), turned by the ticket's orientation.
    OutputPageSize GetOutputPageSize() const;
    // The Canvas start tag(s) that go right after the FixedPage start tag. E_INVALIDARG when the
    // page or a box the fit divides by has no size, or the imageable area is empty.
    HRESULT OpenScalingCanvas(std::string* text) const;
    // The matching end tags, each followed by a line feed.
    std::string CloseScalingCanvas() const;

private:
    PageScalingRecord settings_;
    PageMediaSizeRecord paper_;
    ImageableSizeRecord areaBefore_;
    ImageableSizeRecord areaAfter_;
    FitRect bleedBox_;
    FitRect contentBox_;
    float pageWidth_ = 0;
    float pageHeight_ = 0;
};

// "m11,m12,m21,m22,dx,dy" with six decimals for the four factors and two for the translation.
std::string FormatMatrix(const Gdiplus::Matrix& matrix);
