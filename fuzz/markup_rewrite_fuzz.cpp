// Fuzzes the markup rewriting: any bytes as FixedPage markup, copied through the copying rules
// every page handler shares. Whatever the parser accepts, the copy must be well-formed XML, and
// copying the copy must give the same bytes again (a filter after a filter changes nothing).
// Moved into a part of another name, a page whose references all name parts must copy to
// well-formed XML whose references are absolute: moving that copy again changes nothing.
// The layout filter's handlers follow: a page that moves cleanly, embedded into a composed page or
// wrapped in place, must give well-formed XML.
// Any of these failing aborts.
// Seed corpus: seeds/markup_rewrite_fuzz/, e.g.
//   ./markup_rewrite_fuzz fuzz-corpus/ fuzz/seeds/markup_rewrite_fuzz
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/LiveObjectCheck.h"
#include "layout/PageWrapper.h"
#include "markup/EmbeddedPageWriter.h"
#include "markup/MarkupCopier.h"

namespace {

// Runs markup through the handler that make(writer) gives, between prefix and suffix, into
// *output; the parse result, *error telling why it failed.
template <class Make>
HRESULT Rewrite(std::string_view markup, std::string* output, std::string* error, Make make, std::string_view prefix = {},
                std::string_view suffix = {})
{
    ComPtr<IStream> input;
    ComPtr<IStream> result;
    HRESULT hr = CreateStreamOnText(markup, input.Put());
    if (SUCCEEDED(hr))
        hr = CreateStreamOnHGlobal(result.Put());
    if (FAILED(hr))
        return hr;
    CMarkupWriter writer(result.Get());
    hr = writer.Write(prefix);
    if (SUCCEEDED(hr)) {
        ComPtr<CMarkupCopier> handler;
        handler.Attach(make(writer));
        hr = ParseSax(input.Get(), handler.Get(), error);
        if (FAILED(hr) && error && error->empty())
            *error = handler->FailureReason();
    }
    if (SUCCEEDED(hr))
        hr = writer.Write(suffix);
    if (SUCCEEDED(hr))
        hr = writer.Flush();
    if (SUCCEEDED(hr))
        hr = result->Seek(0, STREAM_SEEK_SET, nullptr);
    return SUCCEEDED(hr) ? ReadStreamToEnd(result.Get(), output) : hr;
}

// Copies markup through CMarkupCopier into *copy.
HRESULT Copy(std::string_view markup, std::string* copy, std::string* error, const MarkupCopyOptions& options = {})
{
    return Rewrite(markup, copy, error, [&](CMarkupWriter& writer) { return new CMarkupCopier(writer, options); });
}

// Markup the chain made is read again as the last filter that rewrites pages reads it: the
// Canvases the layout filter added take some of the nesting a page may have.
const MarkupCopyOptions kChainMade = {.fragment = false, .movedFrom = {}, .stage = RewriteStage::kFinishing};

// A page the layout filter may refuse to place: no size to clip it by, or a prefixed page whose
// default namespace the added Canvas cannot share.
bool RefusedForPlacing(const std::string& error)
{
    return error.find("no usable Width and Height") != std::string::npos ||
           error.find("another default namespace") != std::string::npos;
}

[[noreturn]] void Fail(const char* property, const std::string& detail, const std::string& copy)
{
    std::fprintf(stderr, "%s: %s\ncopy:\n%s\n", property, detail.c_str(), copy.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CLiveObjectCheck check;
    std::string copy;
    std::string error;
    if (FAILED(Copy(std::string_view(reinterpret_cast<const char*>(data), size), &copy, &error)))
        return 0;
    std::string second;
    if (FAILED(Copy(copy, &second, &error)))
        Fail("the copy is not well-formed", error, copy);
    if (second != copy)
        Fail("copying the copy changed it", second, copy);
    std::string moved;
    if (FAILED(Copy(copy, &moved, &error, {.fragment = false, .movedFrom = "/Documents/1/Pages/1.fpage", .stage = RewriteStage::kPreparation})))
        return 0;
    std::string movedAgain;
    if (FAILED(Copy(moved, &movedAgain, &error, {.fragment = false, .movedFrom = "/LO_NUpPage_0.xml", .stage = RewriteStage::kPreparation})))
        Fail("the moved copy is not well-formed or keeps a relative reference", error, moved);
    if (movedAgain != moved)
        Fail("moving the moved copy changed it", movedAgain, moved);

    // Two embeddings of the page on one composed page, then the page wrapped in place.
    std::string composed;
    const auto embed = [&](int number) {
        return [&, number](CMarkupWriter& writer) {
            return new CEmbeddedPageWriter(writer, "/Documents/1/Pages/1.fpage", "1,0,0,1,0,0",
                                           number == 1 ? "M 0,0 L 1,0 L 1,1 Z" : "", number);
        };
    };
    std::string firstCell, secondCell;
    if (FAILED(Rewrite(copy, &firstCell, &error, embed(1))) || FAILED(Rewrite(copy, &secondCell, &error, embed(2)))) {
        if (RefusedForPlacing(error))
            return 0;
        Fail("a page that moves cleanly cannot be embedded", error, copy);
    }
    composed = R"(<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" Width="1" Height="1">)" + firstCell + secondCell + "</FixedPage>";
    std::string recopied;
    if (FAILED(Copy(composed, &recopied, &error, kChainMade)))
        Fail("the composed page is not well-formed", error, composed);
    std::string wrapped;
    if (FAILED(Rewrite(copy, &wrapped, &error, [](CMarkupWriter& writer) { return new PageWrapper(writer, "1,0,0,1,18.9,0"); })))
        Fail("a page that copies cannot be wrapped", error, copy);
    if (FAILED(Copy(wrapped, &recopied, &error, kChainMade)))
        Fail("the wrapped page is not well-formed", error, wrapped);
    return 0;
}
