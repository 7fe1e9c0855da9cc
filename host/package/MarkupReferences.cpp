/*
 * Turns the attribute references that FindAttributeReferences finds in each start tag into typed
 * resource references, checking the root element on the way. ScanXml drives the scan and calls the
 * handler once per start tag. The handler stops the scan on a wrong root, and the outer function
 * then replaces the message with one naming the expected root.
 */
#include "host/package/MarkupReferences.h"

#include <string_view>

#include "host/package/XmlScanner.h"
#include "host/package/XpsNames.h"
#include "parts/AttributeReferences.h"

namespace {

// Links name no resource of the page.
ResourceKind KindOf(PartReferenceKind kind)
{
    switch (kind) {
    case PartReferenceKind::Font:
        return ResourceKind::Font;
    case PartReferenceKind::Image:
        return ResourceKind::Image;
    case PartReferenceKind::ColorProfile:
        return ResourceKind::ColorProfile;
    case PartReferenceKind::ResourceDictionary:
        return ResourceKind::ResourceDictionary;
    case PartReferenceKind::Link:
        break;
    }
    return ResourceKind::Other;
}

} // namespace

HRESULT ScanMarkupReferences(IPrintReadStream* stream, MarkupRoot root, std::vector<MarkupReference>* references,
                             std::string* error)
{
    const std::string_view rootName = root == MarkupRoot::FixedPage ? "FixedPage" : "ResourceDictionary";
    bool wrongRoot = false;
    const HRESULT hr = ScanXml(
        stream,
        [&](const XmlStartTag& tag) {
            // Only the tag at depth zero is checked: a FixedPage root in another namespace stops
            // the scan, and so does a Canvas root.
            if (tag.depth == 0 && (tag.localName != rootName || (tag.namespaceUri != xps_names::kXpsNamespace &&
                                                                 tag.namespaceUri != xps_names::kOpenXpsNamespace))) {
                wrongRoot = true;
                return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
            }
            for (const XmlAttribute& a : tag.attributes) {
                // Only unqualified attributes carry references; any attribute with a namespace is
                // skipped.
                if (!a.namespaceUri.empty())
                    continue;
                for (const AttributeReference& r : FindAttributeReferences(tag.localName, a.localName, a.value)) {
                    if (const ResourceKind kind = KindOf(r.kind); kind != ResourceKind::Other)
                        references->push_back({kind, std::string(std::string_view(a.value).substr(r.offset, r.length))});
                }
            }
            return S_OK;
        },
        error);
    // For markup that is not well-formed, ScanXml's own message is kept; only a wrong root
    // replaces it.
    if (wrongRoot && error)
        *error = "the root element is not the " + std::string(rootName) + " of XPS or OpenXPS";
    return hr;
}
