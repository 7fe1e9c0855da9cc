/*
 * Rewrites the start and end of a FixedPage for the finisher. StartPage drops the page's geometry
 * attributes and writes Width, Height and the boxes again, swapped and turned for transverse
 * paper. It then opens the transform Canvas and, inside it, the clip Canvas, as the settings ask.
 * transformCanvasOpen_ and clipCanvasOpen_ record what was actually opened, so EndPage closes
 * exactly those and ContentInCanvas reports them; both methods run inside GuardResult.
 */
#include "finish/FinishPageWriter.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "finish/FinishMarkupText.h"
#include "geometry/FinishTurn.h"
#include "markup/MarkupNumbers.h"
#include "markup/MarkupText.h"
#include "platform/com/XDException.h"

namespace {

std::string BoxText(const FitRect& box)
{
    return FormatMarkup("%.2f,%.2f,%.2f,%.2f", box.x, box.y, box.width, box.height);
}

// A box turned past what a number holds is left out: without it the page itself is the box.
bool IsFinite(const FitRect& box)
{
    return std::isfinite(box.x) && std::isfinite(box.y) && std::isfinite(box.width) && std::isfinite(box.height);
}

} // namespace

// Writes a whole page, not a fragment, at the finishing stage, with the page's resources moved
// into the content Canvas.
CFinishPageWriter::CFinishPageWriter(IPrintWriteStream* sink, const FinishSettings& settings)
    : CPageRewriter(sink, MarkupCopyOptions{.fragment = false, .movedFrom = {}, .stage = RewriteStage::kFinishing},
                    PageResources::kContentCanvas),
      settings_(settings)
{
}

HRESULT CFinishPageWriter::StartPage(std::string_view uri, std::string_view qName, SaxAttributes attributes)
{
    return GuardResult([&]() -> HRESULT {
        const FixedPageGeometry page = ReadFixedPageGeometry(attributes);
        std::vector<SaxAttribute> kept;
        kept.reserve(attributes.size());
        // Geometry attributes are dropped because they are written again below, possibly turned.
        for (const SaxAttribute& attribute : attributes)
            if (!IsFixedPageGeometry(attribute))
                kept.push_back(attribute);
        // Both are required on a FixedPage; a page written with a size of 0 (or less) would print
        // nothing, and its turn or mirror has no axis.
        if (!page.width || !page.height || !(*page.width > 0) || !(*page.height > 0))
            return Fail(E_INVALIDARG, "the FixedPage has no usable Width and Height (both are required on a FixedPage, "
                                      "above 0)");
        const float width = *page.width, height = *page.height;
        const bool turned = settings_.transverseTurn == 1;
        // The boxes go with the page, turned when it is.
        const auto pageBox = [&](const std::optional<MarkupBox>& box) -> std::optional<FitRect> {
            if (!box)
                return std::nullopt;
            const FitRect read{box->x, box->y, box->width, box->height};
            // Turned against the unturned width and height.
            return turned ? TurnPageBox(read, width, height) : read;
        };
        const std::optional<FitRect> bleedBox = pageBox(page.bleedBox), contentBox = pageBox(page.contentBox);
        std::string widthText, heightText, bleedText, contentText;
        // An 816 by 1056 page on transverse paper is written 1056.00 wide and 816.00 high.
        AppendFixed2(widthText, turned ? height : width);
        AppendFixed2(heightText, turned ? width : height);
        std::vector<MarkupAttribute> written = {{"Width", widthText}, {"Height", heightText}};
        if (bleedBox && IsFinite(*bleedBox)) {
            bleedText = BoxText(*bleedBox);
            written.push_back({"BleedBox", bleedText});
        }
        if (contentBox && IsFinite(*contentBox)) {
            contentText = BoxText(*contentBox);
            written.push_back({"ContentBox", contentText});
        }
        HRESULT hr = WritePageStartTag(uri, qName, kept, written);
        // The transform uses the unturned size.
        const std::string transform = FinishTransformText(settings_, width, height);
        if (SUCCEEDED(hr) && !transform.empty()) {
            hr = WriteElementMarkup("<Canvas RenderTransform=" + transform + ">");
            // Flags are set only on success, so EndPage never closes a Canvas that was not
            // written.
            transformCanvasOpen_ = SUCCEEDED(hr);
        }
        if (SUCCEEDED(hr) && settings_.DrawsCutOut()) {
            hr = WriteElementMarkup(CutOutClipText(settings_));
            clipCanvasOpen_ = SUCCEEDED(hr);
        }
        return hr;
    });
}

HRESULT CFinishPageWriter::EndPage()
{
    return GuardResult([&] {
        std::string markup;
        // Closing order matters: the clip Canvas closes first so the marks after it are not
        // clipped, then the marks are written, then the transform Canvas closes so the marks still
        // turn with the page.
        if (clipCanvasOpen_)
            markup += "</Canvas>";
        if (settings_.DrawsCutOut())
            markup += CutOutMarksText(settings_);
        if (transformCanvasOpen_)
            markup += "</Canvas>";
        // Reset so a repeated EndPage does not close the Canvases again.
        clipCanvasOpen_ = transformCanvasOpen_ = false;
        markup += "</FixedPage>";
        return WriteElementMarkup(markup);
    });
}
