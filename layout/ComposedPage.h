#pragma once
// The new pages of the layout filter: a composed page that receives logical pages one after the
// other (its stream stays open until it is closed), and an empty page for a blank side. Both are
// in the markup namespace of the job's pages.
#include <memory>
#include <string>
#include <string_view>

#include "layout/SheetEntry.h"
#include "markup/MarkupWriter.h"
#include "parts/NewPagePart.h"

struct ComposedPage {
    NewPagePart part;
    std::unique_ptr<CMarkupWriter> writer;
    bool canvasOpen = false;
    SheetBorder border;
    // Logical pages embedded so far: numbers the element names each one brings.
    int embedded = 0;
};

// A new part named name of width × height microns, its header written; with a sheet matrix that
// is not the identity, an outer Canvas shifts everything embedded. GetNewEmptyPart's failure, or
// the header's, is returned and *page left empty.
HRESULT OpenComposedPage(IXpsDocumentConsumer* consumer, const std::string& name, std::int32_t width,
                         std::int32_t height, const Gdiplus::Matrix& sheet, std::string_view markupNamespace,
                         ComposedPage* page);
// Writes the border and the closing tags, and closes the stream: the page is complete.
HRESULT CloseComposedPage(ComposedPage* page);
// A new page with nothing on it, written and closed.
HRESULT MakeEmptyPage(IXpsDocumentConsumer* consumer, const std::string& name, std::int32_t width, std::int32_t height,
                      std::string_view markupNamespace, NewPagePart* page);
