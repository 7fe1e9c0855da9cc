/*
 * Implements the SAX copier that page filters build on. Each parser event is first checked for
 * nesting depth and for skipped subtrees, then handed to an overridable On... hook whose default
 * writes the same markup again. Writing goes through CMarkupWriter, which holds a start tag's ">"
 * open until the next markup arrives. WriteStartTag merges the source attributes with a handler's
 * changes. WriteCopiedAttribute rewrites part references when the options name the part the markup
 * was moved from.
 */
#include "markup/MarkupCopier.h"

#include <algorithm>
#include <vector>

#include "markup/MarkupNames.h"
#include "parts/AttributeReferences.h"
#include "parts/PartReference.h"
#include "platform/com/XDException.h"

CMarkupCopier::CMarkupCopier(IPrintWriteStream* sink, MarkupCopyOptions options)
    : CSaxHandlerBase(sink), options_(std::move(options))
{
}

CMarkupCopier::CMarkupCopier(CMarkupWriter& writer, MarkupCopyOptions options)
    : CSaxHandlerBase(writer), options_(std::move(options))
{
}

HRESULT CMarkupCopier::startDocument() { return options_.fragment ? S_OK : WriteXmlDeclaration(); }

HRESULT CMarkupCopier::endDocument()
{
    // Any start tag still held open is closed before the base class flushes, so its pending ">" or
    // "/>" is not lost.
    const HRESULT hr = Writer().CloseStartTag();
    return FAILED(hr) ? hr : CSaxHandlerBase::endDocument();
}

HRESULT CMarkupCopier::startElement(std::string_view uri, std::string_view localName, std::string_view qName,
                                    SaxAttributes attributes)
{
    // depth_ counts open elements, skipped ones included, and is raised before the check. With
    // kPreparation the bound is 256 - 4 * 3 = 244, so the 245th nested element fails.
    if (const int deepest = MaxRewrittenDepth(options_.stage); ++depth_ > deepest)
        return Fail(HRESULT_FROM_WIN32(ERROR_INVALID_DATA),
                    "elements nested deeper than " + std::to_string(deepest) + " levels, too deep for the Canvases " +
                        "the chain puts around a page it rewrites (" + std::to_string(kMaxPageDepth) + " in all)");
    // Inside a skipped element, each nested start raises skipDepth_ and nothing reaches the hooks.
    // Example: to skip <A><B/></A>, start A sets 1 in OnStartElement, start B makes 2, end B makes
    // 1, and end A makes 0 and is not passed on.
    if (skipDepth_ > 0) {
        ++skipDepth_;
        return S_OK;
    }
    return OnStartElement(uri, localName, qName, attributes);
}

HRESULT CMarkupCopier::endElement(std::string_view uri, std::string_view localName, std::string_view qName)
{
    // depth_ is lowered for every end, skipped or not, matching the raise in startElement.
    --depth_;
    if (skipDepth_ > 0) {
        --skipDepth_;
        return S_OK;
    }
    return OnEndElement(uri, localName, qName);
}

HRESULT CMarkupCopier::characters(std::string_view text) { return skipDepth_ > 0 ? S_OK : OnCharacters(text); }

HRESULT CMarkupCopier::ignorableWhitespace(std::string_view text) { return skipDepth_ > 0 ? S_OK : OnCharacters(text); }

HRESULT CMarkupCopier::processingInstruction(std::string_view target, std::string_view data)
{
    if (skipDepth_ > 0)
        return S_OK;
    return GuardResult([&] {
        // The instruction is rebuilt as "<?target data?>", with no space when data is empty. It is
        // written as element markup, so it follows the held ">" of an open start tag.
        std::string markup = "<?";
        markup.append(target);
        if (!data.empty()) {
            markup += ' ';
            markup.append(data);
        }
        markup += "?>";
        return Writer().Element(markup);
    });
}

HRESULT CMarkupCopier::OnStartElement(std::string_view, std::string_view, std::string_view qName,
                                      SaxAttributes attributes)
{
    return WriteStartTag(qName, attributes);
}

HRESULT CMarkupCopier::OnEndElement(std::string_view, std::string_view, std::string_view qName)
{
    return WriteEndTag(qName);
}

HRESULT CMarkupCopier::OnCharacters(std::string_view text) { return WriteText(text); }

HRESULT CMarkupCopier::WriteStartTag(std::string_view qName, SaxAttributes attributes,
                                     std::span<const MarkupAttribute> changes)
{
    CMarkupWriter& writer = Writer();
    HRESULT hr = writer.StartTag(qName);
    // Changes are matched by qualified name, so "Name" and "x:Name" count as different attributes.
    const auto changeOf = [&](std::string_view name) {
        return std::find_if(changes.begin(), changes.end(), [&](const MarkupAttribute& c) { return c.qName == name; });
    };
    // This local name is used to look up which of the element's attributes hold references. For
    // "x:Path" it is "Path". For "Path", find returns npos, npos + 1 wraps to 0, and the whole
    // name is kept.
    const std::string_view element = qName.substr(qName.find(':') + 1);
    // First pass: the source attributes are handled in their own order. Each is copied, replaced
    // in place by a change that has a value, or dropped by a change without one. The failure check
    // at the top of each iteration also catches a failed StartTag.
    for (const SaxAttribute& attribute : attributes) {
        if (FAILED(hr))
            return hr;
        const auto change = changeOf(attribute.qName);
        if (change == changes.end())
            hr = WriteCopiedAttribute(element, attribute);
        else if (change->value)
            hr = writer.Attribute(attribute.qName, *change->value);
    }
    // Second pass: changes that name no source attribute are appended in their own order; a change
    // without a value adds nothing.
    for (const MarkupAttribute& change : changes) {
        if (FAILED(hr))
            return hr;
        const bool copied = std::any_of(attributes.begin(), attributes.end(),
                                        [&](const SaxAttribute& a) { return a.qName == change.qName; });
        if (!copied && change.value)
            hr = writer.Attribute(change.qName, *change.value);
    }
    return hr;
}

HRESULT CMarkupCopier::WriteStartTag(std::string_view qName, std::initializer_list<MarkupAttribute> changes)
{
    // With no source attributes, every change that has a value is appended, so the tag carries
    // only the listed attributes.
    return WriteStartTag(qName, SaxAttributes{}, std::span<const MarkupAttribute>(changes.begin(), changes.size()));
}

HRESULT CMarkupCopier::WriteFixedPageStartTag(std::string_view uri, std::string_view qName, SaxAttributes attributes,
                                              std::span<const MarkupAttribute> changes)
{
    // An unprefixed FixedPage already puts its content in its default namespace, so it is written
    // as it is, under the plain element name.
    if (qName.find(':') == std::string_view::npos)
        return WriteStartTag(kFixedPageElement, attributes, changes);
    const SaxAttribute* declared = FindAttribute(attributes, "xmlns");
    // A page that declares the same default namespace is accepted. The added xmlns change then
    // replaces that declaration in place, so the tag never carries two.
    if (declared && declared->value != uri)
        return Fail(HRESULT_FROM_WIN32(ERROR_INVALID_DATA),
                    "the FixedPage is written with a prefix and declares another default namespace, which the "
                    "elements the filter adds in it cannot share");
    return GuardResult([&] {
        // The changes are copied into a vector so that the namespace declaration can be appended
        // to them.
        std::vector<MarkupAttribute> withDefault(changes.begin(), changes.end());
        withDefault.push_back({"xmlns", uri});
        return WriteStartTag(kFixedPageElement, attributes, withDefault);
    });
}

HRESULT CMarkupCopier::WriteEndTag(std::string_view qName) { return Writer().EndTag(qName); }

HRESULT CMarkupCopier::WriteText(std::string_view text) { return Writer().Text(text); }

HRESULT CMarkupCopier::WriteElementMarkup(std::string_view markup) { return Writer().Element(markup); }

// A moved attribute keeps pointing at the same parts: each relative reference is written as the
// absolute name it resolves to from the source part. Links outside the package and references to
// the same document ("#name") mean the same from anywhere and stay as written.
HRESULT CMarkupCopier::WriteCopiedAttribute(std::string_view element, const SaxAttribute& attribute)
{
    // With no source part, or for an attribute in a namespace, the value is copied exactly as
    // written.
    if (options_.movedFrom.empty() || !attribute.uri.empty())
        return Writer().Attribute(attribute.qName, attribute.value);
    const AttributeReferences references = FindAttributeReferences(element, attribute.qName, attribute.value);
    if (references.count == 0)
        return Writer().Attribute(attribute.qName, attribute.value);
    return GuardResult([&] {
        const std::string_view value = attribute.value;
        // movedValue_ is a member so its buffer is reused across attributes; it is cleared on each
        // use.
        movedValue_.clear();
        std::size_t copied = 0;
        // Each reference must start at or after the end of the one before it, because the text in
        // between is taken as value.substr(copied, offset - copied). The text after the last
        // reference is appended once the loop ends.
        for (const AttributeReference& reference : references) {
            const std::string_view written = value.substr(reference.offset, reference.length);
            movedValue_.append(value.substr(copied, reference.offset - copied));
            copied = reference.offset + reference.length;
            // A link starting with "#" names a place in the same document and means the same from
            // the composed part, so it is kept.
            if (reference.kind == PartReferenceKind::Link && written.starts_with('#')) {
                movedValue_.append(written);
                continue;
            }
            const ResolvedPartReference resolved = ResolvePartReference(options_.movedFrom, written);
            // A reference that names no part ends the copy; the element, the attribute and the
            // reference are given in the reason.
            if (resolved.target == PartReferenceTarget::Unusable)
                return Fail(HRESULT_FROM_WIN32(ERROR_INVALID_DATA),
                            std::string(element) + " " + std::string(attribute.qName) + " \"" + std::string(written) +
                                "\" does not name a part of the package");
            // External links stay as written. Package references become the resolved absolute part
            // name followed by the resolved suffix.
            if (resolved.target == PartReferenceTarget::External) {
                movedValue_.append(written);
            } else {
                movedValue_.append(resolved.partName);
                movedValue_.append(resolved.suffix);
            }
        }
        movedValue_.append(value.substr(copied));
        return Writer().Attribute(attribute.qName, movedValue_);
    });
}
