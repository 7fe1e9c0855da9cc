#pragma once
// Writes a page anew for the finisher, into the page's own write stream: the FixedPage gets its
// size and boxes (turned for transverse paper), its whole content goes inside the Canvas of the
// page transform and the Canvas that clips a poster tile to the imageable area, its
// FixedPage.Resources becomes that Canvas's Canvas.Resources, and a tile's cut-out marks follow
// the content. Everything else is copied by the shared copying rules; character data, which a
// page carries none of, is dropped.
#include <string_view>

#include "framework/MarkupCopier.h"
#include "tickets/FinishSettings.h"

class CFinishPageWriter final : public CMarkupCopier {
public:
    // Keeps a copy of settings.
    CFinishPageWriter(IPrintWriteStream* sink, const FinishSettings& settings);

protected:
    ~CFinishPageWriter() override = default;

    HRESULT OnStartElement(std::string_view uri, std::string_view localName, std::string_view qName,
                           SaxAttributes attributes) override;
    HRESULT OnEndElement(std::string_view uri, std::string_view localName, std::string_view qName) override;
    HRESULT OnCharacters(std::string_view text) override;

private:
    // The FixedPage in the markup namespace uri, written as qName ("FixedPage", "x:FixedPage").
    HRESULT StartFixedPage(std::string_view uri, std::string_view qName, SaxAttributes attributes);
    HRESULT EndFixedPage();
    // The page's resources keep their scope only as the first child of a Canvas.
    bool ContentInCanvas() const { return transformCanvasOpen_ || clipCanvasOpen_; }

    const FinishSettings settings_;
    bool transformCanvasOpen_ = false;
    bool clipCanvasOpen_ = false;
};
