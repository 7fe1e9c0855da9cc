#include "finish/FinishPageWriter.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "finish/FinishMarkupText.h"
#include "framework/MarkupNumbers.h"
#include "framework/MarkupText.h"
#include "geometry/FinishTurn.h"
#include "platform/com/XDException.h"

namespace {

constexpr std::string_view kFixedPage = "FixedPage";
constexpr std::string_view kPageResources = "FixedPage.Resources";
constexpr std::string_view kCanvasResources = "Canvas.Resources";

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

CFinishPageWriter::CFinishPageWriter(IPrintWriteStream* sink, const FinishSettings& settings)
    : CMarkupCopier(sink, MarkupCopyOptions{}), settings_(settings)
{
}

HRESULT CFinishPageWriter::OnStartElement(std::string_view uri, std::string_view localName, std::string_view qName,
                                          SaxAttributes attributes)
{
    if (qName == kFixedPage)
        return StartFixedPage(attributes);
    if (qName == kPageResources && ContentInCanvas())
        return WriteStartTag(kCanvasResources, attributes);
    return CMarkupCopier::OnStartElement(uri, localName, qName, attributes);
}

HRESULT CFinishPageWriter::OnEndElement(std::string_view uri, std::string_view localName, std::string_view qName)
{
    if (qName == kFixedPage)
        return EndFixedPage();
    if (qName == kPageResources && ContentInCanvas())
        return WriteEndTag(kCanvasResources);
    return CMarkupCopier::OnEndElement(uri, localName, qName);
}

HRESULT CFinishPageWriter::OnCharacters(std::string_view) { return S_OK; }

HRESULT CFinishPageWriter::StartFixedPage(SaxAttributes attributes)
{
    return GuardResult([&]() -> HRESULT {
        std::optional<float> width, height;
        std::optional<FitRect> bleedBox, contentBox;
        std::vector<SaxAttribute> kept;
        kept.reserve(attributes.size());
        for (const SaxAttribute& attribute : attributes) {
            if (attribute.qName == "Width") {
                width = ParseMarkupNumber(attribute.value);
            } else if (attribute.qName == "Height") {
                height = ParseMarkupNumber(attribute.value);
            } else if (attribute.qName == "BleedBox" || attribute.qName == "ContentBox") {
                const MarkupBox box = ParseMarkupBox(attribute.value);
                (attribute.qName == "BleedBox" ? bleedBox : contentBox) = FitRect{box.x, box.y, box.width, box.height};
            } else {
                kept.push_back(attribute);
            }
        }
        // Both are required on a FixedPage; a page written with a size of 0 would print nothing.
        if (!width || !height)
            return Fail(E_INVALIDARG, "the FixedPage has no Width and Height (both are required on a FixedPage)");

        const bool turned = settings_.transverseTurn == 1;
        if (turned) {
            if (bleedBox)
                bleedBox = TurnPageBox(*bleedBox, *width, *height);
            if (contentBox)
                contentBox = TurnPageBox(*contentBox, *width, *height);
        }
        std::string widthText, heightText, bleedText, contentText;
        AppendFixed2(widthText, turned ? *height : *width);
        AppendFixed2(heightText, turned ? *width : *height);
        std::vector<MarkupAttribute> written = {{"Width", widthText}, {"Height", heightText}};
        if (bleedBox && IsFinite(*bleedBox)) {
            bleedText = BoxText(*bleedBox);
            written.push_back({"BleedBox", bleedText});
        }
        if (contentBox && IsFinite(*contentBox)) {
            contentText = BoxText(*contentBox);
            written.push_back({"ContentBox", contentText});
        }
        HRESULT hr = WriteStartTag(kFixedPage, kept, written);
        if (SUCCEEDED(hr))
            hr = Writer().CloseStartTag();
        const std::string transform = FinishTransformText(settings_, *width, *height);
        if (SUCCEEDED(hr) && !transform.empty()) {
            hr = WriteElementMarkup("<Canvas RenderTransform=" + transform + ">");
            transformCanvasOpen_ = SUCCEEDED(hr);
        }
        if (SUCCEEDED(hr) && settings_.DrawsCutOut()) {
            hr = WriteElementMarkup(CutOutClipText(settings_));
            clipCanvasOpen_ = SUCCEEDED(hr);
        }
        return hr;
    });
}

HRESULT CFinishPageWriter::EndFixedPage()
{
    return GuardResult([&] {
        std::string markup;
        if (clipCanvasOpen_)
            markup += "</Canvas>";
        if (settings_.DrawsCutOut())
            markup += CutOutMarksText(settings_);
        if (transformCanvasOpen_)
            markup += "</Canvas>";
        clipCanvasOpen_ = transformCanvasOpen_ = false;
        markup += "</FixedPage>";
        return WriteElementMarkup(markup);
    });
}
