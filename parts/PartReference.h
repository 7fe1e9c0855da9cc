#pragma once
// Resolving a reference written in a part (markup URI or relationship target) to the name of the
// part it points at: the one rule for the package reader, every filter and the RIP's feed.
#include <string>
#include <string_view>

enum class PartReferenceTarget {
    Part,      // a part of this package: partName holds its absolute, normalised name
    External,  // a URI with a scheme of its own (http:, file:, mailto:...): outside the package
    Unusable,  // empty, climbing above the package root, or not a part name (bad segment or escape)
};

struct ResolvedPartReference {
    PartReferenceTarget target = PartReferenceTarget::Unusable;
    std::string partName;      // for Part: "/Documents/1/Resources/a.odttf"; percent escapes kept as written
    std::string_view suffix;   // for Part: the "#fragment" or "?query" of the reference, as written
};

// Resolves reference against basePart, the absolute name of the part that holds it ("/" for the
// package). Relative references ("x.png", "../r.dict") are joined to basePart's folder; absolute
// ones ("/x.png") and pack URIs ("pack://application:,,,/x.png": the path after the authority)
// name a part directly. Surrounding white space is ignored. Segments are checked once decoded,
// so "%2E%2E" climbs no more than ".." may and an escaped "/" or "\" is refused; an empty segment,
// a trailing "/", a "\", a ":" or a control character in a segment makes the reference Unusable.
ResolvedPartReference ResolvePartReference(std::string_view basePart, std::string_view reference);
