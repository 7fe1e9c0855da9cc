#pragma once
// Shifts a page that passes through the layout filter on its own: its content is wrapped in a
// Canvas carrying the sheet's transform and clipped to the page, in the page's own part.
#include <string>

#include "markup/PageRewriter.h"
#include "platform/gdiplus/Matrix.h"
#include "platform/pipeline/XpsDocumentFlow.h"

class PageWrapper final : public CPageRewriter {
public:
    // transform as PlacedCanvasStartTag takes it.
    PageWrapper(CMarkupWriter& writer, std::string transform);

protected:
    HRESULT StartPage(std::string_view uri, std::string_view qName, SaxAttributes attributes) override;
    HRESULT EndPage() override;
    // The page's white space is copied as it stands.
    HRESULT OnCharacters(std::string_view text) override { return CMarkupCopier::OnCharacters(text); }

private:
    std::string transform_;
    bool canvasOpen_ = false;
};

// Rewrites page in place with its content under sheet. The new markup is made whole before the
// page's stream is written, so a page that cannot be read keeps its markup (reason in *error).
HRESULT WrapPageInPlace(IFixedPage* page, const Gdiplus::Matrix& sheet, std::string* error);
