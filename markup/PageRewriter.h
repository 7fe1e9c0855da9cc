#pragma once
// The handler of the page-rewrite kit: a page copied with its content moved inside Canvases of
// the filter's own (a transform, a clip), as every filter that moves a page's content writes it.
// A filter derives from it and writes the page's own start and end, Canvases included (StartPage,
// EndPage); the kit finds the page's element wherever it stands, puts the page's resources first
// in a Canvas so that what they define keeps its scope, and drops character data, which a page
// carries none of.
#include <span>
#include <string_view>

#include "markup/MarkupCopier.h"

// Where the page's FixedPage.Resources go.
enum class PageResources {
    // They become the Canvas.Resources of the Canvas the content is in (see ContentInCanvas).
    kContentCanvas,
    // They start a Canvas of their own that holds the rest of the content: for a filter that writes
    // markup of its own between its Canvases and the content.
    kOwnCanvas,
};

class CPageRewriter : public CMarkupCopier {
public:
    CPageRewriter(IPrintWriteStream* sink, MarkupCopyOptions options, PageResources resources);
    CPageRewriter(CMarkupWriter& writer, MarkupCopyOptions options, PageResources resources);

protected:
    // The FixedPage in the markup namespace uri, written as qName ("FixedPage", "x:FixedPage"):
    // its new start tag and the Canvases its content goes in.
    virtual HRESULT StartPage(std::string_view uri, std::string_view qName, SaxAttributes attributes) = 0;
    // After the content (and the resources' own Canvas, closed by then): what follows the content,
    // the Canvases closed and the page's end.
    virtual HRESULT EndPage() = 0;
    // Whether the content is inside a Canvas StartPage opened; resources that go into the content
    // Canvas are copied as they stand while it is not.
    virtual bool ContentInCanvas() const { return true; }

    HRESULT OnStartElement(std::string_view uri, std::string_view localName, std::string_view qName,
                           SaxAttributes attributes) override;
    HRESULT OnEndElement(std::string_view uri, std::string_view localName, std::string_view qName) override;
    // Drops character data and white space.
    HRESULT OnCharacters(std::string_view text) override;

    // The page's FixedPage start tag as WriteFixedPageStartTag writes it, closed: the content follows.
    HRESULT WritePageStartTag(std::string_view uri, std::string_view qName, SaxAttributes attributes,
                              std::span<const MarkupAttribute> changes = {});

private:
    bool MovesResources() const { return resources_ == PageResources::kOwnCanvas || ContentInCanvas(); }

    PageResources resources_;
    bool resourcesCanvasOpen_ = false;
};
