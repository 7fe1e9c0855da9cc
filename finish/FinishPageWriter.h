#pragma once
// Writes a page anew for the finisher, into the page's own write stream: the FixedPage gets its
// size and boxes (turned for transverse paper), its whole content goes inside the Canvas of the
// page transform and the Canvas that clips a poster tile to the imageable area, its
// FixedPage.Resources becomes that Canvas's Canvas.Resources, and a tile's cut-out marks follow
// the content. Everything else is copied by the shared copying rules; character data, which a
// page carries none of, is dropped.
#include <string_view>

#include "markup/PageRewriter.h"
#include "tickets/FinishSettings.h"

class CFinishPageWriter final : public CPageRewriter {
public:
    // Keeps a copy of settings.
    CFinishPageWriter(IPrintWriteStream* sink, const FinishSettings& settings);

protected:
    ~CFinishPageWriter() override = default;

    HRESULT StartPage(std::string_view uri, std::string_view qName, SaxAttributes attributes) override;
    HRESULT EndPage() override;
    // The page's resources keep their scope only as the first child of a Canvas.
    bool ContentInCanvas() const override { return transformCanvasOpen_ || clipCanvasOpen_; }

private:

    const FinishSettings settings_;
    bool transformCanvasOpen_ = false;
    bool clipCanvasOpen_ = false;
};
