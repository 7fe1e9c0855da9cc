#pragma once
// Rewriting a page in place: its markup read by SAX into a handler that writes the new markup into
// the page's own write stream. The steps every filter that rewrites pages takes the same way.
#include <functional>
#include <string_view>

#include "framework/SaxHandlerBase.h"
#include "platform/com/ComPtr.h"
#include "platform/pipeline/XpsParts.h"

// makeHandler gives the handler writing to the stream it is handed. The stream is closed whatever
// happens; a failure is reported to the user in filterName's name, with the part and what is at
// fault, and returned.
HRESULT RewritePageMarkup(IFixedPage* page, std::string_view filterName,
                          const std::function<ComPtr<CSaxHandlerBase>(IPrintWriteStream*)>& makeHandler);
