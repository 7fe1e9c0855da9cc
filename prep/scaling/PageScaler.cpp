/*
 * Turns a page's ticket scaling settings, paper and imageable areas, plus the page's own size and
 * boxes given by SetPage, into the output paper size and the Canvas tags around the page's
 * content. SetPage has to come before OpenScalingCanvas, which passes everything to
 * ComputeScalingFit and writes its transforms as GDI+ matrices. CloseScalingCanvas picks its end
 * tags from the mode alone.
 */
#include "prep/scaling/PageScaler.h"

#include "framework/GdiplusResult.h"
#include "geometry/MarkupUnits.h"
#include "markup/MarkupText.h"
#include "platform/com/XDException.h"

namespace {

FitRect ImageableArea(const ImageableSizeRecord& area)
{
    // Origin first, then extent, each converted from microns.
    return {MicronsToMarkupUnits(area.originWidth), MicronsToMarkupUnits(area.originHeight),
            MicronsToMarkupUnits(area.extentWidth), MicronsToMarkupUnits(area.extentHeight)};
}

// The GDI+ matrix of a uniform scale followed by a translation, from the identity.
HRESULT BuildMatrix(const UniformTransform& transform, Gdiplus::Matrix* matrix)
{
    Gdiplus::Status status = matrix->Reset();
    // Both steps are appended, so a point is scaled and then moved: with scale 0.5 and dx 10, x =
    // 100 becomes 60.
    if (status == Gdiplus::Ok)
        status = matrix->Scale(transform.scale, transform.scale, Gdiplus::MatrixOrderAppend);
    if (status == Gdiplus::Ok)
        status = matrix->Translate(transform.dx, transform.dy, Gdiplus::MatrixOrderAppend);
    return HresultFromGdiplusStatus(status);
}

} // namespace

CPageScaler::CPageScaler(const PageScalingRecord& settings, const PageMediaSizeRecord& paper,
                         const ImageableSizeRecord& areaBefore, const ImageableSizeRecord& areaAfter)
    : settings_(settings), paper_(paper), areaBefore_(areaBefore), areaAfter_(areaAfter)
{
}

void CPageScaler::SetPage(float width, float height, const FitRect& bleedBox, const FitRect& contentBox)
{
    pageWidth_ = width;
    pageHeight_ = height;
    bleedBox_ = bleedBox;
    contentBox_ = contentBox;
}

OutputPageSize CPageScaler::GetOutputPageSize() const
{
    // FitToPaper prints on the fit paper, but the orientation is still read from the ticket's
    // paper.
    const PageMediaSizeRecord& source = settings_.mode == ScalingMode::FitToPaper ? settings_.fitPaper : paper_;
    const float width = MicronsToMarkupUnits(source.width);
    const float height = MicronsToMarkupUnits(source.height);
    // Portrait (1) and ReversePortrait (3) keep the paper upright.
    if (paper_.orientation == 1 || paper_.orientation == 3)
        return {width, height};
    // Any other orientation swaps the sides: a paper of 210000 by 297000 microns, about 793.7 by
    // 1122.5 units, gives 1122.5 by 793.7.
    return {height, width};
}

HRESULT CPageScaler::OpenScalingCanvas(std::string* text) const
{
    if (!text)
        return E_POINTER;
    ScalingFitInput input;
    input.mode = settings_.mode;
    input.alignment = settings_.alignment;
    input.scalePercent = static_cast<float>(settings_.scale);
    input.offsetX = MicronsToMarkupUnits(settings_.offsetWidth);
    input.offsetY = MicronsToMarkupUnits(settings_.offsetHeight);
    input.areaBefore = ImageableArea(areaBefore_);
    input.areaAfter = ImageableArea(areaAfter_);
    input.bleedBox = bleedBox_;
    input.contentBox = contentBox_;
    input.pageWidth = pageWidth_;
    input.pageHeight = pageHeight_;
    const OutputPageSize paper = GetOutputPageSize();
    input.paperWidth = paper.width;
    input.paperHeight = paper.height;
    const std::optional<ScalingFit> fit = ComputeScalingFit(input);
    // Without a fit, text is left as it was.
    if (!fit)
        return E_INVALIDARG;

    return GuardResult([&] {
        std::string markup;
        Gdiplus::Matrix matrix;
        // The outer Canvas is written only when the fit has an outer transform.
        if (fit->outer) {
            const HRESULT hr = BuildMatrix(*fit->outer, &matrix);
            if (FAILED(hr))
                return hr;
            AppendFormat(markup, "<Canvas RenderTransform=\"%s\">", FormatMatrix(matrix).c_str());
        }
        // A failure here keeps the matrix as far as it was built: the page still gets its Canvas.
        BuildMatrix(fit->inner, &matrix);
        const FitRect& c = contentBox_;
        // The clip is the content box as a closed rectangle in the page's own coordinates, since
        // the Canvas transforms it: a box at 0,0 of 816 by 1056 gives M 0.00,0.00 L 816.00,0.00
        // 816.00,1056.00 0.00,1056.00 z.
        AppendFormat(markup, "<Canvas RenderTransform=\"%s\" Clip=\"M %.2f,%.2f L %.2f,%.2f %.2f,%.2f %.2f,%.2f z\">",
                     FormatMatrix(matrix).c_str(), c.x, c.y, c.x + c.width, c.y, c.x + c.width, c.y + c.height, c.x,
                     c.y + c.height);
        *text = std::move(markup);
        return S_OK;
    });
}

std::string CPageScaler::CloseScalingCanvas() const
{
    // The two end tags match OpenScalingCanvas only while the fit gives an outer transform for
    // these two modes.
    const bool boxFit =
        settings_.mode == ScalingMode::BleedToImageable || settings_.mode == ScalingMode::ContentToImageable;
    return boxFit ? "</Canvas>\n</Canvas>\n" : "</Canvas>\n";
}

std::string FormatMatrix(const Gdiplus::Matrix& matrix)
{
    Gdiplus::REAL m[6] = {};
    matrix.GetElements(m);
    // The four factors keep six decimals; the translation, in markup units, keeps two.
    return FormatMarkup("%.6f,%.6f,%.6f,%.6f,%.2f,%.2f", m[0], m[1], m[2], m[3], m[4], m[5]);
}
