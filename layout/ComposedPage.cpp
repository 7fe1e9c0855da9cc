/*
 * Writes the FixedPage markup of new pages through a CMarkupWriter onto streams from
 * MakeNewPagePart, with sizes converted from microns to markup units. OpenComposedPage writes the
 * header and, for a non-identity sheet, an outer Canvas, and leaves the stream open inside the
 * ComposedPage. CloseComposedPage then adds the border path and the matching closing tags, flushes
 * and closes the stream. MakeEmptyPage writes and closes a page in one go. Each body runs inside
 * GuardResult.
 */
#include "layout/ComposedPage.h"

#include "layout/PlacementText.h"
#include "markup/MarkupText.h"
#include "markup/PageCanvasText.h"
#include "platform/com/XDException.h"

namespace {

// The declaration and the FixedPage start tag, with nothing between them.
HRESULT WriteHeader(CMarkupWriter& writer, float width, float height, std::string_view markupNamespace)
{
    // Each step runs only when the one before it succeeded, so the first failure is returned.
    HRESULT hr = writer.WriteXmlDeclaration();
    if (SUCCEEDED(hr))
        hr = writer.Write(FormatMarkup("<FixedPage Width=\"%.2f\" Height=\"%.2f\" xml:lang=\"en-US\" xmlns=\"", width, height));
    if (SUCCEEDED(hr))
        hr = writer.WriteEscaped(markupNamespace, EscapeContext::Attribute);
    if (SUCCEEDED(hr))
        hr = writer.Write("\">");
    return hr;
}

std::string BorderMarkup(const SheetBorder& border)
{
    std::string markup = "<Path Stroke=\"#000000\"";
    // A break line uses border.dash for both the dash and the gap.
    if (border.kind == BorderLine::BreakLine)
        AppendFormat(markup, " StrokeDashArray=\"%.2f %.2f\"", border.dash, border.dash);
    AppendFormat(markup, " StrokeThickness=\"%.2f\" Data=\"", border.thickness);
    // Each entry is a start x, a start y and an end coordinate: {10, 20, 100} gives "M 10.00,20.00
    // H 100.00 ".
    for (const auto& line : border.horizontal)
        AppendFormat(markup, "M %.2f,%.2f H %.2f ", line[0], line[1], line[2]);
    for (const auto& line : border.vertical)
        AppendFormat(markup, "M %.2f,%.2f V %.2f ", line[0], line[1], line[2]);
    markup += "\" />";
    return markup;
}

}  // namespace

HRESULT OpenComposedPage(IXpsDocumentConsumer* consumer, const std::string& name, std::int32_t width,
                         std::int32_t height, const Gdiplus::Matrix& sheet, std::string_view markupNamespace,
                         ComposedPage* page)
{
    if (!page)
        return E_POINTER;
    return GuardResult([&] {
        ComposedPage made;
        // The page is built in a local and moved into *page only on success, so a failure leaves
        // *page as it was.
        HRESULT hr = MakeNewPagePart(consumer, name, nullptr, &made.part);
        if (FAILED(hr))
            return hr;
        made.writer = std::make_unique<CMarkupWriter>(made.part.stream.Get());
        const float w = MicronsToMarkupUnits(width);
        const float h = MicronsToMarkupUnits(height);
        hr = WriteHeader(*made.writer, w, h, markupNamespace);
        // With an identity sheet no Canvas is written and canvasOpen stays false, so closing
        // writes only </FixedPage>.
        if (SUCCEEDED(hr) && !sheet.IsIdentity()) {
            hr = made.writer->Write(PlacedCanvasStartTag(SheetTransformText(sheet), PageClipText(w, h)));
            made.canvasOpen = true;
        }
        // On failure the local is dropped, so its stream is closed here.
        if (SUCCEEDED(hr))
            *page = std::move(made);
        else
            made.part.stream->Close();
        return hr;
    });
}

HRESULT CloseComposedPage(ComposedPage* page)
{
    if (!page || !page->writer)
        return E_POINTER;
    return GuardResult([&] {
        CMarkupWriter& writer = *page->writer;
        // The border is written before the closing tags, so when a Canvas is open it takes the
        // sheet transform with the content.
        HRESULT hr = page->border.Drawn() ? writer.Write(BorderMarkup(page->border)) : S_OK;
        if (SUCCEEDED(hr))
            hr = writer.Write(page->canvasOpen ? "</Canvas></FixedPage>" : "</FixedPage>");
        if (SUCCEEDED(hr))
            hr = writer.Flush();
        // The stream is closed even when a write or the flush failed.
        page->part.stream->Close();
        return hr;
    });
}

HRESULT MakeEmptyPage(IXpsDocumentConsumer* consumer, const std::string& name, std::int32_t width, std::int32_t height,
                      std::string_view markupNamespace, NewPagePart* page)
{
    if (!page)
        return E_POINTER;
    return GuardResult([&] {
        NewPagePart made;
        HRESULT hr = MakeNewPagePart(consumer, name, nullptr, &made);
        if (FAILED(hr))
            return hr;
        {
            // The writer lives in an inner scope so it is destroyed before its stream is closed.
            CMarkupWriter writer(made.stream.Get());
            hr = WriteHeader(writer, MicronsToMarkupUnits(width), MicronsToMarkupUnits(height), markupNamespace);
            if (SUCCEEDED(hr))
                hr = writer.Write("</FixedPage>");
            if (SUCCEEDED(hr))
                hr = writer.Flush();
        }
        made.stream->Close();
        if (SUCCEEDED(hr))
            *page = std::move(made);
        return hr;
    });
}
