/*
 * Resolves a URI written inside a package part to a normalised absolute part name, or classifies
 * it as external or unusable. White space is trimmed, a fragment or query is split off, and the
 * kind of reference is chosen. The path is then joined to the base part's folder if it is
 * relative. Finally the path is normalised segment by segment, checking each segment in decoded
 * form.
 */
#include "parts/PartReference.h"

#include <vector>

namespace {

int HexValue(char c)
{
    // Returns the value of a hex digit in either case, or -1 when the character is not one.
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // Only the text side is lowered, so the prefix must be given in lower case.
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != prefix[i])
            return false;
    }
    return true;
}

// The segment as a reader of the package sees it; false for a bad escape or a character that has
// no place in a part name.
bool DecodeSegment(std::string_view segment, std::string* decoded)
{
    decoded->clear();
    for (std::size_t i = 0; i < segment.size(); ++i) {
        char c = segment[i];
        if (c == '%') {
            // The escape needs two digits after the '%'; "%4" at the end of a segment is refused.
            if (i + 2 >= segment.size())
                return false;
            const int high = HexValue(segment[i + 1]);
            const int low = HexValue(segment[i + 2]);
            if (high < 0 || low < 0)
                return false;
            // For "%2F", high 2 and low 15 give '/'. That character is then refused by the check
            // below.
            c = static_cast<char>(high * 16 + low);
            i += 2;
        }
        // Runs on the decoded character, so an escaped control character, slash, backslash or
        // colon is refused as well.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':')
            return false;
        decoded->push_back(c);
    }
    return true;
}

// "/a/b/../c" gives "/a/c"; false when ".." climbs above the root or a segment is unusable.
bool Normalise(std::string_view path, std::string* name)
{
    std::vector<std::string_view> segments;
    std::string decoded;
    // Segment scanning starts after the leading '/', which every caller's path has.
    std::size_t start = 1;  // path starts with '/'
    while (true) {
        std::size_t end = path.find('/', start);
        const bool last = end == std::string_view::npos;
        if (last)
            end = path.size();
        const std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || !DecodeSegment(segment, &decoded))
            return false;  // "a//b", a trailing "/" (a folder, not a part) or a bad segment
        // For "/a/%2E%2E/b", the decoded ".." pops "a", giving "/b".
        if (decoded == "..") {
            if (segments.empty())
                return false;
            segments.pop_back();
        } else if (decoded != ".") {
            // The segment kept is the raw one, so its escapes are written out as found.
            segments.push_back(segment);
        }
        if (last)
            break;
        start = end + 1;
    }
    // A path that reduces to nothing, such as "/a/..", names no part.
    if (segments.empty())
        return false;
    name->clear();
    for (std::string_view s : segments) {
        name->push_back('/');
        name->append(s);
    }
    return true;
}

} // namespace

ResolvedPartReference ResolvePartReference(std::string_view basePart, std::string_view reference)
{
    ResolvedPartReference resolved;
    while (!reference.empty() && IsSpace(reference.front()))
        reference.remove_prefix(1);
    while (!reference.empty() && IsSpace(reference.back()))
        reference.remove_suffix(1);
    // For "x.png#p1", the suffix is "#p1" and the path is "x.png". A bare "#p1" leaves the path
    // empty, so the reference is Unusable.
    const std::size_t cut = reference.find_first_of("#?");
    const std::string_view suffix = cut == std::string_view::npos ? std::string_view() : reference.substr(cut);
    reference = reference.substr(0, reference.size() - suffix.size());
    if (reference.empty())
        return resolved;
    std::string path;
    if (StartsWithNoCase(reference, "pack://")) {
        // The authority names this package; the part name follows it.
        const std::size_t slash = reference.find('/', 7);
        if (slash == std::string_view::npos)
            return resolved;
        path = reference.substr(slash);
    } else if (const std::size_t colon = reference.find(':'); colon != std::string_view::npos && colon < reference.find('/')) {
        resolved.target = PartReferenceTarget::External;
        return resolved;
    } else if (reference.front() == '/') {
        path = reference;
    } else {
        const std::size_t folder = basePart.rfind('/');
        // For basePart "/Documents/1/Pages/1.fpage" and "../r.dict", the path becomes
        // "/Documents/1/Pages/../r.dict", which normalises to "/Documents/1/r.dict".
        path = folder == std::string_view::npos ? std::string("/") : std::string(basePart.substr(0, folder + 1));
        path += reference;
    }
    if (Normalise(path, &resolved.partName)) {
        resolved.target = PartReferenceTarget::Part;
        resolved.suffix = suffix;
    } else {
        resolved.partName.clear();
    }
    return resolved;
}
