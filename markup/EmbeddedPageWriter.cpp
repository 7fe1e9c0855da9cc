/*
 * Rewrites one source page's markup as a Canvas inside a composed page, written through a borrowed
 * CMarkupWriter. EmbedPageMarkup builds a CEmbeddedPageWriter and feeds it the page through
 * ParsePartMarkup. The CPageRewriter base calls StartPage and EndPage in place of the FixedPage's
 * own tags, while OnStartElement puts a "P<n>_" prefix on named elements as they pass. The page's
 * resources are added to the target only after its markup has parsed.
 */
#include "markup/EmbeddedPageWriter.h"

#include <vector>

#include "markup/MarkupNames.h"
#include "markup/PageCanvasText.h"
#include "markup/PartMarkup.h"
#include "parts/NewPagePart.h"
#include "platform/com/XDException.h"

// fragment leaves out the XML declaration, because the composed page's writer has already opened
// its part. movedFrom makes part references absolute. kLayout bounds the nesting at
// MaxRewrittenDepth = 256 - 4 * 2 = 248 levels. For pageNumber 3 the prefix is "P3_".
CEmbeddedPageWriter::CEmbeddedPageWriter(CMarkupWriter& writer, std::string sourcePage, std::string transform,
                                         std::string clip, int pageNumber)
    : CPageRewriter(writer, {.fragment = true, .movedFrom = std::move(sourcePage), .stage = RewriteStage::kLayout},
                    PageResources::kContentCanvas),
      transform_(std::move(transform)),
      clip_(std::move(clip)),
      namePrefix_("P" + std::to_string(pageNumber) + "_")
{
}

HRESULT CEmbeddedPageWriter::OnStartElement(std::string_view uri, std::string_view localName, std::string_view qName,
                                            SaxAttributes attributes)
{
    const SaxAttribute* name = FindAttribute(attributes, "Name");
    if (!name || !IsXpsNamespace(uri) || localName == kFixedPageElement || localName == kFixedPageResources)
        return CPageRewriter::OnStartElement(uri, localName, qName, attributes);
    // Example: Name="Glyphs1" on page 3 is written as "P3_Glyphs1". The change holds a view into
    // renamed_, so that string must stay alive until WriteStartTag returns.
    renamed_ = namePrefix_ + std::string(name->value);
    const MarkupAttribute change[] = {{"Name", renamed_}};
    return WriteStartTag(qName, attributes, change);
}

HRESULT CEmbeddedPageWriter::StartPage(std::string_view, std::string_view, SaxAttributes attributes)
{
    // Only the prefixed namespace declarations and the markup compatibility attributes that go with
    // them stay (without mc:Ignorable an ignorable element would have to be understood): the size
    // and language belong to the page.
    std::vector<SaxAttribute> kept;
    // The default declaration "xmlns" does not start with "xmlns:", so it is dropped along with
    // Width, Height and every other page attribute.
    for (const SaxAttribute& attribute : attributes)
        if (attribute.qName.starts_with("xmlns:") || attribute.uri == kMarkupCompatibilityNamespace)
            kept.push_back(attribute);
    // An empty clip stands for the page's own size. It is read once from the FixedPage attributes
    // and kept in clip_. A page whose size cannot be read stops the parse with kNoPageSize.
    if (clip_.empty()) {
        std::optional<std::string> clip = FixedPageClipText(attributes);
        if (!clip)
            return Fail(E_INVALIDARG, kNoPageSize);
        clip_ = std::move(*clip);
    }
    const MarkupAttribute placement[] = {{"RenderTransform", transform_}, {"Clip", clip_}};
    return WriteStartTag("Canvas", SaxAttributes(kept), placement);
}

HRESULT CEmbeddedPageWriter::EndPage() { return WriteEndTag("Canvas"); }

HRESULT EmbedPageMarkup(IFixedPage* page, CMarkupWriter& writer, IFixedPage* target, std::string transform,
                        std::string clip, int pageNumber, std::string* error)
{
    if (!page)
        return E_POINTER;
    // The writer needs the page's part name, so the URI is read first; a failing GetUri ends the
    // call before anything is written.
    return GuardResult([&] {
        std::string name;
        HRESULT hr = page->GetUri(&name);
        if (FAILED(hr))
            return hr;
        ComPtr<CEmbeddedPageWriter> embedder;
        // Attach takes over the reference of the new object without adding one, so the writer is
        // released when embedder goes out of scope.
        embedder.Attach(new CEmbeddedPageWriter(writer, name, std::move(transform), std::move(clip), pageNumber));
        hr = ParsePartMarkup(page, embedder.Get(), error);
        // Resources are added only after the whole markup has parsed, so a failed parse makes this
        // call leave target's resources alone.
        if (SUCCEEDED(hr))
            hr = AddPageResources(target, page);
        return hr;
    });
}
