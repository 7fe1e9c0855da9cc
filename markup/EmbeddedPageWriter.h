#pragma once
// Embeds a page into a composed page, the kit's way of moving a page's content into another part:
// the page's FixedPage becomes a Canvas placed by a transform and clipped to what shows, its
// resources become the Canvas's, its part references are made absolute (the content now lives in
// another part) and its element names get the page's number in front, so that two pages naming an
// element alike still make a valid page. The composed page then gets the page's resource parts.
#include <string>

#include "markup/PageRewriter.h"
#include "platform/pipeline/XpsParts.h"

class CEmbeddedPageWriter final : public CPageRewriter {
public:
    // Writes the markup of sourcePage (its part name) into writer, the composed page's; transform
    // and clip as PlacedCanvasStartTag takes them, an empty clip standing for the page's own size.
    // pageNumber (from 1) numbers the element names of this page within the composed page.
    CEmbeddedPageWriter(CMarkupWriter& writer, std::string sourcePage, std::string transform, std::string clip,
                        int pageNumber);

protected:
    HRESULT OnStartElement(std::string_view uri, std::string_view localName, std::string_view qName,
                           SaxAttributes attributes) override;
    HRESULT StartPage(std::string_view uri, std::string_view qName, SaxAttributes attributes) override;
    HRESULT EndPage() override;

private:
    std::string transform_;
    std::string clip_;
    std::string namePrefix_;
    std::string renamed_;
};

// Appends page's markup to writer, which fills target, as CEmbeddedPageWriter writes it, then
// gives target the resources of page. A failure of the parse (with its reason in *error) or of the
// resources is returned; the composed page must then not be sent.
HRESULT EmbedPageMarkup(IFixedPage* page, CMarkupWriter& writer, IFixedPage* target, std::string transform,
                        std::string clip, int pageNumber, std::string* error);
