/*
 * Rewrites one page: opens the page's write stream, lets the caller's factory build a SAX handler
 * writing to it, parses the page's markup into that handler, then closes the stream and reports
 * any failure in the filter's name.
 */
#include "framework/PageRewrite.h"

#include <string>

#include "framework/PartMarkup.h"
#include "platform/com/XDException.h"
#include "platform/messages/FilterMessages.h"

HRESULT RewritePageMarkup(IFixedPage* page, std::string_view filterName,
                          const std::function<ComPtr<CSaxHandlerBase>(IPrintWriteStream*)>& makeHandler)
{
    if (!page)
        return E_POINTER;
    ComPtr<IPrintWriteStream> stream;
    HRESULT hr = page->GetWriteStream(stream.Put());
    if (FAILED(hr))
        return hr;
    std::string reason;
    hr = GuardResult([&] {
        ComPtr<CSaxHandlerBase> handler = makeHandler(stream.Get());
        // A factory that returns null is treated as out of memory, and the page is not parsed.
        return handler ? ParsePartMarkup(page, handler.Get(), &reason) : E_OUTOFMEMORY;
    });
    // Closed on every path once the stream was obtained, including a thrown exception or a failed
    // parse.
    stream->Close();
    if (FAILED(hr))
        ReportFilterFailure(filterName, reason.empty() ? "a page could not be rewritten" : reason);
    return hr;
}
