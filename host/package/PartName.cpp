/*
 * Checks and transforms package part names. It turns ZIP entry names into part names, tests that a
 * name is already in that form, and makes keys that compare names regardless of case or escaping.
 * It also spots the package's own structure parts and reads the names of interleaved pieces.
 * Normalise underlies FromZipEntry and IsValid, and Key underlies IsPackageStructure.
 */
#include "host/package/PartName.h"

#include <cctype>
#include <vector>

namespace part_name {
namespace {

int HexValue(char c)
{
    // Gives -1 for any character that is not a hex digit, which lets Key leave a lone '%' as it
    // is.
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Joins segments into "/a/b"; nullopt when a segment is unsafe ("." and ".." included).
std::optional<std::string> Normalise(std::string_view path)
{
    std::vector<std::string_view> segments;
    std::size_t start = 0;
    // Running up to start == size lets the text after the last slash be taken as a segment.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view segment = path.substr(start, end - start);
        start = end + 1;
        // An empty path stops here with no segments and fails below; an empty segment in the
        // middle, as in "a//b", fails at once.
        if (segment.empty()) {
            if (end == path.size() && !segments.empty())
                return std::nullopt;  // a trailing slash names a folder, not a part
            if (end == path.size())
                break;
            return std::nullopt;
        }
        if (segment == "." || segment == "..")
            return std::nullopt;
        // Control characters, backslashes and colons are refused in any segment.
        for (char c : segment) {
            if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == ':')
                return std::nullopt;
        }
        segments.push_back(segment);
    }
    if (segments.empty())
        return std::nullopt;
    // The result is the input with a leading slash: "a/b.xml" gives "/a/b.xml".
    std::string out;
    for (std::string_view s : segments) {
        out += '/';
        out += s;
    }
    return out;
}

} // namespace

std::optional<std::string> FromZipEntry(std::string_view entry)
{
    // A ZIP entry with a leading slash is refused rather than taken as already absolute.
    if (entry.empty() || entry.front() == '/')
        return std::nullopt;
    return Normalise(entry);
}

bool IsValid(std::string_view name)
{
    if (name.size() < 2 || name.front() != '/')
        return false;
    // A name is valid only when normalising it changes nothing: "/a/b" passes, while "/a//b" and
    // "/a/" do not.
    const auto normal = Normalise(name.substr(1));
    return normal && *normal == name;
}

// Decodes each %XX escape and lowers ASCII letters, so "/Fonts/A%2Eodttf" and "/fonts/a.odttf"
// give the same key; a '%' without two hex digits after it stays.
std::string Key(std::string_view name)
{
    std::string key;
    key.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '%' && i + 2 < name.size() && HexValue(name[i + 1]) >= 0 && HexValue(name[i + 2]) >= 0) {
            key += LowerAscii(static_cast<char>(HexValue(name[i + 1]) * 16 + HexValue(name[i + 2])));
            i += 2;
        } else {
            key += LowerAscii(name[i]);
        }
    }
    return key;
}

bool IsPackageStructure(std::string_view name)
{
    const std::string key = Key(name);
    // The content types part counts, and so does any .rels part directly in a _rels folder,
    // whatever its case or escaping: "/Documents/_RELS/x.fdoc.rels" does.
    const std::size_t slash = key.rfind('/');
    return key == "/[content_types].xml" ||
           (key.ends_with(".rels") && slash != std::string::npos && std::string_view(key).substr(0, slash).ends_with("/_rels"));
}

std::string RelationshipsOf(std::string_view part)
{
    // The package itself, named "/" or empty, has its relationships at "/_rels/.rels".
    if (part == "/" || part.empty())
        return "/_rels/.rels";
    const std::size_t slash = part.rfind('/');
    // The .rels part sits in a _rels folder beside the part: "/Documents/1/FixedDocument.fdoc"
    // gives "/Documents/1/_rels/FixedDocument.fdoc.rels".
    std::string rels(part.substr(0, slash + 1));
    rels += "_rels/";
    rels += part.substr(slash + 1);
    rels += ".rels";
    return rels;
}

std::string Extension(std::string_view name)
{
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    // A dot before the last slash belongs to a folder name, so "/a.b/c" has no extension; any
    // extension comes back in lower case.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    std::string ext;
    for (char c : name.substr(dot + 1))
        ext += LowerAscii(c);
    return ext;
}

std::optional<PieceName> ParsePiece(std::string_view name)
{
    const std::size_t slash = name.rfind('/');
    // A piece must sit under a part name, so "/[0].piece", with nothing before its slash, is
    // refused.
    if (slash == std::string_view::npos || slash == 0)
        return std::nullopt;
    std::string last;
    for (char c : name.substr(slash + 1))
        last += LowerAscii(c);
    if (last.size() < 3 || last.front() != '[')
        return std::nullopt;
    const std::size_t close = last.find(']');
    // close 1 means no digits, and close over 10 allows at most nine, so index stays within
    // 999999999 and fits a 32-bit unsigned.
    if (close == std::string::npos || close == 1 || close > 10)
        return std::nullopt;
    PieceName piece;
    for (std::size_t i = 1; i < close; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(last[i])))
            return std::nullopt;
        piece.index = piece.index * 10 + static_cast<unsigned>(last[i] - '0');
    }
    const std::string_view rest = std::string_view(last).substr(close + 1);
    // Matching is on the lowered name, so "[3].LAST.PIECE" is also the last piece.
    if (rest == ".last.piece")
        piece.last = true;
    else if (rest != ".piece")
        return std::nullopt;
    // The part keeps its original case: "/Pages/P.fpage/[12].last.piece" gives part
    // "/Pages/P.fpage", index 12, last.
    piece.part = std::string(name.substr(0, slash));
    return piece;
}

} // namespace part_name
