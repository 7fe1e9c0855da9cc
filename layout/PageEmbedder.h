#pragma once
// Embeds a logical page into a composed page: the page's FixedPage becomes a Canvas placed by the
// entry's transform and clipped to what shows; its resources become the Canvas's. Part
// references are made absolute (the content now lives in another part) and element names get
// the page's number in front, so that two pages naming an element alike still make a valid page.
#include <string>

#include "framework/MarkupCopier.h"
#include "layout/ComposedPage.h"

class PageEmbedder final : public CMarkupCopier {
public:
    // pageNumber (from 1) numbers the element names of this page within the composed page.
    PageEmbedder(CMarkupWriter& writer, std::string sourcePage, std::string transform, std::string clip, int pageNumber);

protected:
    HRESULT OnStartElement(std::string_view uri, std::string_view localName, std::string_view qName,
                           SaxAttributes attributes) override;
    HRESULT OnEndElement(std::string_view uri, std::string_view localName, std::string_view qName) override;
    // Character data of a page carries nothing that shows.
    HRESULT OnCharacters(std::string_view) override { return S_OK; }

private:
    std::string transform_;
    std::string clip_;
    std::string namePrefix_;
    std::string renamed_;
};

// Appends page's markup to composed with the entry's placement, then gives the composed page the
// resources of page. A failure of the parse (with its reason in *error) or of the resources is
// returned; the composed page must then not be sent.
HRESULT EmbedPage(IFixedPage* page, ComposedPage* composed, const SheetEntry& entry, std::string* error);
