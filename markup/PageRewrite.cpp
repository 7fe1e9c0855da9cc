/*
 * Two ways of rewriting a page part from its own markup. RewritePageMarkup lets the handler write
 * straight into the page's write stream while the page is parsed, closes the stream whatever the
 * result and reports a failure. RewriteWholePageMarkup gathers the new markup in an in-memory
 * stream through a local CMarkupWriter. It opens the page's write stream only once the parse and
 * the flush have succeeded, then copies the buffer into it.
 */
#include "markup/PageRewrite.h"

#include <string>

#include "markup/PartMarkup.h"
#include "platform/com/Stream.h"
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
        // reason is filled only on a failed parse; when it stays empty, the generic text below is
        // reported.
        return handler ? ParsePartMarkup(page, handler.Get(), &reason) : E_OUTOFMEMORY;
    });
    // The handler has been released by now, and its destructor flushes nothing, so its output
    // reached the stream only through its own endDocument flush.
    stream->Close();
    if (FAILED(hr))
        ReportFilterFailure(filterName, reason.empty() ? "a page could not be rewritten" : reason);
    return hr;
}

HRESULT RewriteWholePageMarkup(IFixedPage* page, const std::function<ComPtr<CSaxHandlerBase>(CMarkupWriter&)>& makeHandler,
                               std::string* error)
{
    if (!page)
        return E_POINTER;
    return GuardResult([&] {
        ComPtr<IStream> buffer;
        HRESULT hr = CreateStreamOnHGlobal(buffer.Put());
        if (FAILED(hr))
            return hr;
        std::string markup;
        {
            CMarkupWriter writer(buffer.Get());
            ComPtr<CSaxHandlerBase> handler = makeHandler(writer);
            hr = handler ? ParsePartMarkup(page, handler.Get(), error) : E_OUTOFMEMORY;
            if (SUCCEEDED(hr))
                hr = writer.Flush();
        }
        if (SUCCEEDED(hr))
            hr = buffer->Seek(0, STREAM_SEEK_SET, nullptr);
        if (SUCCEEDED(hr))
            hr = ReadStreamToEnd(buffer.Get(), &markup);
        ComPtr<IPrintWriteStream> stream;
        if (SUCCEEDED(hr))
            hr = page->GetWriteStream(stream.Put());
        // WriteBytes may take fewer bytes than offered, so the rest is offered again; a count of
        // zero becomes E_FAIL, which ends the loop.
        for (std::size_t written = 0; SUCCEEDED(hr) && written < markup.size();) {
            ULONG count = 0;
            hr = stream->WriteBytes(markup.data() + written, static_cast<ULONG>(markup.size() - written), &count);
            if (SUCCEEDED(hr) && count == 0)
                hr = E_FAIL;
            written += count;
        }
        if (SUCCEEDED(hr))
            stream->Close();
        return hr;
    });
}
