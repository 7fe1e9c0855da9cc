/*
 * Reads a relationships part into Relationship records, turning each internal target into a part
 * name resolved against the source part, and fails the read on the first target that does not
 * resolve to a part.
 */
#include "host/package/Relationships.h"

#include <optional>

#include "host/package/XmlScanner.h"
#include "parts/PartReference.h"

HRESULT ReadRelationships(IPrintReadStream* stream, const std::string& source, std::vector<Relationship>* relationships,
                          std::string* error)
{
    std::optional<std::string> badTarget;
    const HRESULT hr = ScanXml(
        stream,
        [&](const XmlStartTag& tag) {
            if (tag.localName != "Relationship")
                return S_OK;
            Relationship r;
            r.type = tag.Attribute("Type");
            // An absent TargetMode reads as empty, so it counts as internal.
            r.external = tag.Attribute("TargetMode") == "External";
            if (!r.external) {
                const std::string_view target = tag.Attribute("Target");
                ResolvedPartReference resolved = ResolvePartReference(source, target);
                if (resolved.target != PartReferenceTarget::Part) {
                    badTarget = std::string(target);
                    return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
                }
                r.target = std::move(resolved.partName);
            }
            relationships->push_back(std::move(r));
            return S_OK;
        },
        error);
    // Set after ScanXml because ScanXml overwrites *error with the parser's reason; this message
    // replaces it.
    if (badTarget && error)
        *error = "relationship target \"" + *badTarget + "\" is not a part of the package";
    return hr;
}
