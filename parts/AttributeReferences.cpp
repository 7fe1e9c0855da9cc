/*
 * Finds the spans inside one XPS attribute value that name other parts. Which rule applies depends
 * on the element and attribute names. A small scanner walks the value, skipping white space, and
 * records each reference as an offset and length into the original value. At most two references
 * are added, into a fixed two-slot result.
 */
#include "parts/AttributeReferences.h"

namespace {

// Only these four characters count as white space; other control characters are part of a token.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Scans one attribute value, keeping offsets into it.
class CValueScanner {
public:
    explicit CValueScanner(std::string_view value) : value_(value) {}

    void SkipSpace()
    {
        while (at_ < value_.size() && IsSpace(value_[at_]))
            ++at_;
    }
    // Skips text if it comes next (after white space).
    bool Take(std::string_view text)
    {
        SkipSpace();
        // The match is exact and case-sensitive, and runs after white space is skipped.
        if (value_.substr(at_, text.size()) != text)
            return false;
        at_ += text.size();
        return true;
    }
    // The next token, up to white space or the "}" of a markup extension.
    AttributeReference Token(PartReferenceKind kind)
    {
        SkipSpace();
        const std::size_t start = at_;
        // For "{ColorConvertedBitmap a.png p.icc}", successive calls give "ColorConvertedBitmap",
        // "a.png" and "p.icc".
        while (at_ < value_.size() && !IsSpace(value_[at_]) && value_[at_] != '}')
            ++at_;
        return {kind, start, at_ - start};
    }
    // The rest of the value, white space around it excluded.
    AttributeReference Rest(PartReferenceKind kind)
    {
        SkipSpace();
        std::size_t end = value_.size();
        // Trims trailing white space. Given "  /f.odttf ", the result has offset 2 and length 9.
        while (end > at_ && IsSpace(value_[end - 1]))
            --end;
        return {kind, at_, end - at_};
    }

private:
    std::string_view value_;
    std::size_t at_ = 0;
};

void Add(AttributeReferences* found, AttributeReference reference, bool keepEmpty = false)
{
    // Empty spans are dropped unless keepEmpty is set. The two slots are enough because no branch
    // adds more than two.
    if (reference.length > 0 || keepEmpty)
        found->items[found->count++] = reference;
}

} // namespace

AttributeReferences FindAttributeReferences(std::string_view elementName, std::string_view attributeName,
                                            std::string_view value)
{
    AttributeReferences found;
    CValueScanner scanner(value);
    // Branches are tried in order, so the ContextColor check applies only to attributes none of
    // the earlier cases claim.
    if (attributeName == "FontUri" && elementName == "Glyphs") {
        Add(&found, scanner.Rest(PartReferenceKind::Font));
    } else if (attributeName == "ImageSource" && elementName == "ImageBrush") {
        if (!scanner.Take("{")) {
            Add(&found, scanner.Rest(PartReferenceKind::Image));
        } else if (const AttributeReference name = scanner.Token(PartReferenceKind::Link);
                   value.substr(name.offset, name.length) == "ColorConvertedBitmap") {
            Add(&found, scanner.Token(PartReferenceKind::Image));
            Add(&found, scanner.Token(PartReferenceKind::ColorProfile));
        }
    } else if (attributeName == "Source" && elementName == "ResourceDictionary") {
        Add(&found, scanner.Rest(PartReferenceKind::ResourceDictionary), true);
    } else if (attributeName == "NavigateUri") {
        Add(&found, scanner.Rest(PartReferenceKind::Link));
    } else if (scanner.Take("ContextColor ")) {
        Add(&found, scanner.Token(PartReferenceKind::ColorProfile));
    }
    return found;
}
