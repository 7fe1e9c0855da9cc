/*
 * Routes the page-rewrite kit's events through CMarkupCopier. The FixedPage element's start and
 * end go to the derived class's StartPage and EndPage. FixedPage.Resources is renamed
 * Canvas.Resources when resources are moved, and every other element is copied by CMarkupCopier.
 * resourcesCanvasOpen_ records the Canvas opened for kOwnCanvas, which stays open until the page
 * ends so that it holds the rest of the content.
 */
#include "markup/PageRewriter.h"

#include "markup/MarkupNames.h"

namespace {

constexpr std::string_view kCanvasElement = "Canvas";

} // namespace

CPageRewriter::CPageRewriter(IPrintWriteStream* sink, MarkupCopyOptions options, PageResources resources)
    : CMarkupCopier(sink, std::move(options)), resources_(resources)
{
}

CPageRewriter::CPageRewriter(CMarkupWriter& writer, MarkupCopyOptions options, PageResources resources)
    : CMarkupCopier(writer, std::move(options)), resources_(resources)
{
}

HRESULT CPageRewriter::OnStartElement(std::string_view uri, std::string_view localName, std::string_view qName,
                                      SaxAttributes attributes)
{
    // The page is matched by namespace and local name, whatever its prefix.
    if (IsXpsElement(uri, localName, kFixedPageElement))
        return StartPage(uri, qName, attributes);
    // With kContentCanvas and ContentInCanvas false, MovesResources is false and
    // FixedPage.Resources is copied unchanged.
    if (!IsXpsElement(uri, localName, kFixedPageResources) || !MovesResources())
        return CMarkupCopier::OnStartElement(uri, localName, qName, attributes);
    if (resources_ == PageResources::kOwnCanvas) {
        // The resources' Canvas gets no attributes; its start tag is closed before
        // Canvas.Resources is written inside it.
        HRESULT hr = WriteStartTag(kCanvasElement);
        if (SUCCEEDED(hr))
            hr = Writer().CloseStartTag();
        resourcesCanvasOpen_ = true;
        if (FAILED(hr))
            return hr;
    }
    return WriteStartTag(kCanvasResources, attributes);
}

HRESULT CPageRewriter::OnEndElement(std::string_view uri, std::string_view localName, std::string_view qName)
{
    if (IsXpsElement(uri, localName, kFixedPageElement)) {
        // That Canvas closes just before EndPage, so it wraps everything after the resources:
        // FixedPage.Resources, then a Path, become a Canvas holding Canvas.Resources and the Path,
        // followed by EndPage's markup.
        const HRESULT hr = resourcesCanvasOpen_ ? WriteEndTag(kCanvasElement) : S_OK;
        return FAILED(hr) ? hr : EndPage();
    }
    if (IsXpsElement(uri, localName, kFixedPageResources) && MovesResources())
        return WriteEndTag(kCanvasResources);
    return CMarkupCopier::OnEndElement(uri, localName, qName);
}

HRESULT CPageRewriter::OnCharacters(std::string_view) { return S_OK; }

HRESULT CPageRewriter::WritePageStartTag(std::string_view uri, std::string_view qName, SaxAttributes attributes,
                                         std::span<const MarkupAttribute> changes)
{
    // Closed here so that the content written next goes straight inside the FixedPage.
    const HRESULT hr = WriteFixedPageStartTag(uri, qName, attributes, changes);
    return FAILED(hr) ? hr : Writer().CloseStartTag();
}
