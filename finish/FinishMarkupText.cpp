/*
 * Builds the text the finisher writes into a page: the RenderTransform value from FinishPageTurn's
 * matrix and offsets, plus the clip Canvas and the cut-out mark Path, both built from the
 * imageable area converted to markup units.
 */
#include "finish/FinishMarkupText.h"

#include "geometry/CutOutMarks.h"
#include "geometry/FinishTurn.h"
#include "geometry/MarkupUnits.h"
#include "markup/MarkupText.h"

namespace {

void AppendTranslation(std::string& out, PageLength length, float width, float height)
{
    // Zero writes 0, while Width and Height write the page's size with two decimals.
    if (length == PageLength::Zero)
        out += '0';
    else
        AppendFixed2(out, length == PageLength::Width ? width : height);
}

FitRect ImageableArea(const FinishSettings& settings)
{
    const ImageableSizeRecord& area = settings.imageableArea;
    return {MicronsToMarkupUnits(area.originWidth), MicronsToMarkupUnits(area.originHeight),
            MicronsToMarkupUnits(area.extentWidth), MicronsToMarkupUnits(area.extentHeight)};
}

} // namespace

std::string FinishTransformText(const FinishSettings& settings, float width, float height)
{
    const auto turn = FinishPageTurn(static_cast<std::int32_t>(settings.mirrorCode), settings.transverseTurn == 1);
    if (!turn)
        return {};
    // A turn of 0,1,-1,0 with dx Zero and dy Width on an 816-wide page gives "0,1,-1,0,0,816.00".
    std::string text = FormatMarkup("\"%d,%d,%d,%d,", turn->m11, turn->m12, turn->m21, turn->m22);
    AppendTranslation(text, turn->dx, width, height);
    text += ',';
    AppendTranslation(text, turn->dy, width, height);
    text += '"';
    return text;
}

std::string CutOutClipText(const FinishSettings& settings)
{
    const FitRect area = ImageableArea(settings);
    // An area of (10,20,100,200) gives "M 10.00,20.00 h 100.00 v 200.00 h -100.00 v -200.00 z", a
    // closed rectangle.
    return FormatMarkup("<Canvas Clip=\"M %.2f,%.2f h %.2f v %.2f h -%.2f v -%.2f z\" >", area.x, area.y, area.width,
                        area.height, area.width, area.height);
}

std::string CutOutMarksText(const FinishSettings& settings)
{
    std::string text = FormatMarkup("<Path Stroke=\"#000000\" StrokeThickness=\"%.2f\" Data=\"", 0.32);
    // All strokes share one Data string; vertical ones use v, the others h.
    for (const MarkStroke& stroke : CutOutMarks(ImageableArea(settings)))
        AppendFormat(text, stroke.vertical ? "M %.2f,%.2f v %.2f " : "M %.2f,%.2f h %.2f ", stroke.x, stroke.y,
                     stroke.length);
    text += "\" />";
    return text;
}
