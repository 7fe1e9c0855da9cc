#pragma once
// Embeds a logical page into a composed page of the layout filter, placed by its sheet entry.
#include <string>

#include "layout/ComposedPage.h"

// Appends page's markup to composed as EmbedPageMarkup writes it, placed by the entry's transform
// and clipped to its clip (the page's own size when it has none). A failure of the parse (with its
// reason in *error) or of the resources is returned; the composed page must then not be sent.
HRESULT EmbedPage(IFixedPage* page, ComposedPage* composed, const SheetEntry& entry, std::string* error);
