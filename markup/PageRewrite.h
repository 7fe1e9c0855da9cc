#pragma once
// Rewriting a page in place: its markup read by SAX into a handler that writes the new markup into
// the page's own write stream. The steps every filter that rewrites pages takes the same way.
#include <functional>
#include <string>
#include <string_view>

#include "markup/MarkupWriter.h"
#include "markup/SaxHandlerBase.h"
#include "platform/com/ComPtr.h"
#include "platform/pipeline/XpsParts.h"

// makeHandler gives the handler writing to the stream it is handed. The stream is closed whatever
// happens; a failure is reported to the user in filterName's name, with the part and what is at
// fault, and returned.
HRESULT RewritePageMarkup(IFixedPage* page, std::string_view filterName,
                          const std::function<ComPtr<CSaxHandlerBase>(IPrintWriteStream*)>& makeHandler);
// Rewrites page in place as well, but the new markup, written by the handler makeHandler gives
// into the writer it is handed, is made whole in memory before the page's stream is written: a
// page that cannot be read keeps its markup (the reason in *error).
HRESULT RewriteWholePageMarkup(IFixedPage* page, const std::function<ComPtr<CSaxHandlerBase>(CMarkupWriter&)>& makeHandler,
                               std::string* error);
