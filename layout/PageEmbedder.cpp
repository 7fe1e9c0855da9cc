#include "layout/PageEmbedder.h"

#include <vector>

#include "framework/MarkupNames.h"
#include "framework/PartMarkup.h"
#include "layout/PlacementText.h"
#include "platform/com/XDException.h"

PageEmbedder::PageEmbedder(CMarkupWriter& writer, std::string sourcePage, std::string transform, std::string clip,
                           int pageNumber)
    : CMarkupCopier(writer, {.fragment = true, .movedFrom = std::move(sourcePage), .stage = RewriteStage::kLayout}),
      transform_(std::move(transform)),
      clip_(std::move(clip)),
      namePrefix_("P" + std::to_string(pageNumber) + "_")
{
}

HRESULT PageEmbedder::OnStartElement(std::string_view uri, std::string_view localName, std::string_view qName,
                                     SaxAttributes attributes)
{
    if (IsXpsElement(uri, localName, "FixedPage")) {
        // Only the prefixed namespace declarations and the markup compatibility attributes that
        // go with them stay (without mc:Ignorable an ignorable element would have to be
        // understood): the size and language belong to the page.
        std::vector<SaxAttribute> kept;
        for (const SaxAttribute& attribute : attributes)
            if (attribute.qName.starts_with("xmlns:") || attribute.uri == kMarkupCompatibilityNamespace)
                kept.push_back(attribute);
        if (clip_.empty()) {
            std::optional<std::string> clip = FixedPageClipText(attributes);
            if (!clip)
                return Fail(E_INVALIDARG, kNoPageSize);
            clip_ = std::move(*clip);
        }
        const MarkupAttribute placement[] = {{"RenderTransform", transform_}, {"Clip", clip_}};
        return WriteStartTag("Canvas", SaxAttributes(kept), placement);
    }
    if (IsXpsElement(uri, localName, "FixedPage.Resources"))
        return WriteStartTag("Canvas.Resources", attributes);
    if (const SaxAttribute* name = FindAttribute(attributes, "Name"); name && IsXpsNamespace(uri)) {
        renamed_ = namePrefix_ + std::string(name->value);
        const MarkupAttribute change[] = {{"Name", renamed_}};
        return WriteStartTag(qName, attributes, change);
    }
    return CMarkupCopier::OnStartElement(uri, localName, qName, attributes);
}

HRESULT PageEmbedder::OnEndElement(std::string_view uri, std::string_view localName, std::string_view qName)
{
    if (IsXpsElement(uri, localName, "FixedPage"))
        return WriteEndTag("Canvas");
    if (IsXpsElement(uri, localName, "FixedPage.Resources"))
        return WriteEndTag("Canvas.Resources");
    return CMarkupCopier::OnEndElement(uri, localName, qName);
}

HRESULT EmbedPage(IFixedPage* page, ComposedPage* composed, const SheetEntry& entry, std::string* error)
{
    if (!page || !composed || !composed->writer)
        return E_POINTER;
    return GuardResult([&] {
        std::string name;
        HRESULT hr = page->GetUri(&name);
        if (FAILED(hr))
            return hr;
        ComPtr<PageEmbedder> embedder;
        embedder.Attach(new PageEmbedder(*composed->writer, name, TransformText(entry.transform),
                                         entry.clip.Known() ? ClipText(entry.clip) : std::string(), ++composed->embedded));
        hr = ParsePartMarkup(page, embedder.Get(), error);
        if (SUCCEEDED(hr))
            hr = AddPageResources(composed->part.page.Get(), page);
        return hr;
    });
}
