#pragma once
// The copying rules that every filter rewriting page markup follows. CMarkupCopier, used as it
// is, copies a FixedPage (or resource dictionary) whole: declaration, elements, attributes
// (namespace declarations included), character data and processing instructions. A filter's page
// handler derives from it, overrides OnStartElement, OnEndElement or OnCharacters for the elements
// it owns and hands every other event back to the copier, so that what it does not know passes
// on unchanged.
//
// Markup goes through a CMarkupWriter (see there for tags, escaping and flushing): the copier's
// own, or one it borrows, so that several source pages stream into one composed page.
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "markup/SaxHandlerBase.h"

// An attribute a handler sets on a start tag it writes: the value (unescaped text) replaces that
// of the copied attribute of the same qualified name in its place, or is added after the copied
// ones; no value leaves the attribute out.
struct MarkupAttribute {
    std::string_view qName;
    std::optional<std::string_view> value;
};

// The filters that rewrite pages, in the order they run. Each may put up to kLevelsPerStage
// Canvases of its own around a page's content (scaling, N-up cells, a shifted sheet, a poster
// tile, mirroring, a cut-out clip). A filter refuses a page nested so deep that its own levels and
// those of the filters after it would take the page past kMaxPageDepth, the nesting every reader
// of the chain takes: a page is refused when it is first rewritten, under its own name, never
// later in markup the chain made, and a page within MaxRewrittenDepth(kPreparation) always prints.
enum class RewriteStage { kPreparation = 0, kLayout = 1, kFinishing = 2 };
inline constexpr int kMaxPageDepth = 256;
inline constexpr int kLevelsPerStage = 4;
constexpr int MaxRewrittenDepth(RewriteStage stage)
{
    return kMaxPageDepth - kLevelsPerStage * (3 - static_cast<int>(stage));
}

struct MarkupCopyOptions {
    // No XML declaration: the markup goes inside a part that another handler opened.
    bool fragment = false;
    // The name of the part the markup comes from, when it is written into a part of another name:
    // every part reference in the copied attributes (AttributeReferences.h) is then written as an
    // absolute name, and a reference that does not name a part of the package ends the copy.
    // Empty: references are copied as they stand.
    std::string movedFrom;
    // The filter that rewrites the page: it bounds the nesting of the markup copied.
    RewriteStage stage = RewriteStage::kPreparation;
};

class CMarkupCopier : public CSaxHandlerBase {
public:
    using CSaxHandlerBase::CSaxHandlerBase;
    CMarkupCopier(IPrintWriteStream* sink, MarkupCopyOptions options);
    CMarkupCopier(CMarkupWriter& writer, MarkupCopyOptions options);

    // The XML declaration, unless the copy is a fragment.
    HRESULT startDocument() override;
    // Closes the last start tag and flushes as CSaxHandlerBase::endDocument does.
    HRESULT endDocument() override;
    // These drop what lies inside a skipped element and pass the rest to the On... hooks.
    HRESULT startElement(std::string_view uri, std::string_view localName, std::string_view qName,
                         SaxAttributes attributes) final;
    HRESULT endElement(std::string_view uri, std::string_view localName, std::string_view qName) final;
    HRESULT characters(std::string_view text) final;
    HRESULT ignorableWhitespace(std::string_view text) final;
    HRESULT processingInstruction(std::string_view target, std::string_view data) final;

    // Writes the start tag of qName with the given attributes in their order, as changed by
    // changes (see MarkupAttribute); the tag's ">" is held back until the next markup.
    HRESULT WriteStartTag(std::string_view qName, SaxAttributes attributes = {},
                          std::span<const MarkupAttribute> changes = {});
    HRESULT WriteStartTag(std::string_view qName, std::initializer_list<MarkupAttribute> changes);
    // The start tag of a FixedPage in the markup namespace uri, as WriteStartTag writes it, always
    // as an unprefixed "FixedPage" (its end tag is "</FixedPage>"). A page written with a prefix
    // ("x:FixedPage") gets uri as its default namespace, so that the unprefixed elements the
    // filter adds inside it belong to it too; such a page that declares another default namespace
    // for its own content is refused (the parse stops with a reason).
    HRESULT WriteFixedPageStartTag(std::string_view uri, std::string_view qName, SaxAttributes attributes,
                                   std::span<const MarkupAttribute> changes = {});
    // "/>" when qName is the start tag still held open, else "</qName>".
    HRESULT WriteEndTag(std::string_view qName);
    // Character data, escaped.
    HRESULT WriteText(std::string_view text);
    // Markup the handler built itself (whole elements), written as it stands after the held ">".
    HRESULT WriteElementMarkup(std::string_view markup);

protected:
    // The hooks of a handler; each copies by default.
    virtual HRESULT OnStartElement(std::string_view uri, std::string_view localName, std::string_view qName,
                                   SaxAttributes attributes);
    virtual HRESULT OnEndElement(std::string_view uri, std::string_view localName, std::string_view qName);
    // Character data and ignorable white space.
    virtual HRESULT OnCharacters(std::string_view text);

    // Called from OnStartElement, which then writes nothing for it: the element and everything
    // inside it are dropped, and no hook sees them, its end included.
    void SkipElement() { skipDepth_ = 1; }

private:
    HRESULT WriteCopiedAttribute(std::string_view element, const SaxAttribute& attribute);

    MarkupCopyOptions options_;
    int depth_ = 0;
    int skipDepth_ = 0;
    std::string movedValue_;
};
