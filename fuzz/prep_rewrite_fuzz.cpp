// Fuzzes the preparation filter's page rewrite: any bytes as FixedPage markup, rewritten with the
// scaler of every scaling mode and an overlay drawn under and over the content whose text is a
// piece of the same bytes. Whatever the parser accepts and the writer does not refuse (a page
// without a usable size), the rewrite must be well-formed XML, the numbers it writes finite, and rewriting
// it again must be accepted too. Any of these failing aborts.
// Seed corpus: seeds/markup_rewrite_fuzz/ (pages), e.g.
//   ./prep_rewrite_fuzz fuzz-corpus/ fuzz/seeds/markup_rewrite_fuzz
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/LiveObjectCheck.h"
#include "markup/MarkupCopier.h"
#include "prep/PrepPageWriter.h"
#include "prep/overlay/OverlayDrawing.h"

namespace {

// Gathers what the page writer writes.
class CTextSink final : public CComBase<IPrintWriteStream> {
public:
    HRESULT WriteBytes(const void* buffer, ULONG size, ULONG* written) override
    {
        text.append(static_cast<const char*>(buffer), size);
        if (written)
            *written = size;
        return S_OK;
    }
    void Close() override {}

    std::string text;
};

// An overlay as the watermarks build theirs: a Canvas of Glyphs in its own DOM, copied deep for
// under the content, with a text of the fuzzer's bytes.
class CFuzzOverlay final : public COverlayDrawing {
public:
    explicit CFuzzOverlay(std::string text) : COverlayDrawing(OutlinedTransparent()), text_(std::move(text)) {}

    HRESULT Layout(float, float, const FitRect&) override
    {
        XmlNode glyphs;
        HRESULT hr = AddElement(XmlNode(), "Canvas", {}, &root);
        if (SUCCEEDED(hr))
            hr = AddElement(root, "Glyphs", {{"FontUri", "/font.odttf"}, {"UnicodeString", text_}}, &glyphs);
        if (SUCCEEDED(hr))
            hr = document->CloneNode(root, &beforeContentCopy);
        return SUCCEEDED(hr) ? document->SetAttribute(root, "Opacity", "", "0.5") : hr;
    }

protected:
    CPartResource& Resource() override { std::abort(); }

private:
    static OverlayContext OutlinedTransparent()
    {
        WatermarkRecord record;
        record.on = true;
        record.outline = true;
        record.overlayMethod = WatermarkOverlayMethod::Transparent;
        return MakeWatermarkContext(record, 1, nullptr);
    }

    std::string text_;
};

// The page rewritten by a writer over scaler (and overlay, which may be null) into *output; the
// parse's result.
HRESULT Rewrite(std::string_view markup, CPageScaler* scaler, CPageOverlay* overlay, std::string* output,
                std::string* error = nullptr)
{
    ComPtr<IStream> input;
    HRESULT hr = CreateStreamOnText(markup, input.Put());
    if (FAILED(hr))
        return hr;
    ComPtr<CTextSink> sink;
    sink.Attach(new CTextSink());
    {
        ComPtr<CPrepPageWriter> writer;
        writer.Attach(new CPrepPageWriter(sink.Get(), scaler, overlay, nullptr, FitRect{16, 16, 784, 1024}));
        hr = ParseSax(input.Get(), writer.Get(), error);
        if (FAILED(hr) && error && error->empty())
            *error = writer->FailureReason();
    }
    *output = sink->text;
    return hr;
}

HRESULT CheckWellFormed(const std::string& markup, std::string* error)
{
    ComPtr<IStream> input;
    HRESULT hr = CreateStreamOnText(markup, input.Put());
    if (FAILED(hr))
        return hr;
    // A reader that only reads: the nesting a filter may rewrite is no measure of well-formedness.
    ComPtr<CSaxHandlerBase> reader;
    reader.Attach(new CSaxHandlerBase());
    return ParseSax(input.Get(), reader.Get(), error);
}

// What the writer itself wrote of numbers: the page's Width and Height and the scaling Canvas tags.
std::string WrittenNumbers(const std::string& output)
{
    std::string numbers;
    for (const char* name : {" Width=\"", " Height=\""}) {
        const std::size_t at = output.find(name);
        if (at != std::string::npos)
            numbers += output.substr(at, output.find('"', at + std::strlen(name)) - at) + " ";
    }
    const std::size_t canvas = output.find("<Canvas RenderTransform=\"");
    const std::size_t clipEnd = output.find(" z\">", canvas);
    if (canvas != std::string::npos && clipEnd != std::string::npos)
        numbers += output.substr(canvas, clipEnd - canvas);
    return numbers;
}

[[noreturn]] void Fail(const char* property, const std::string& detail, const std::string& output)
{
    std::fprintf(stderr, "%s: %s\nrewrite:\n%s\n", property, detail.c_str(), output.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CLiveObjectCheck check;
    const std::string_view markup(reinterpret_cast<const char*>(data), size);
    const ImageableSizeRecord letter = {215900, 279400, 4233, 4233, 207434, 270934};
    const ImageableSizeRecord a5 = {148000, 210000, 4233, 4233, 139534, 201534};
    for (std::uint32_t mode = 0; mode < kScalingModeCount; ++mode) {
        PageScalingRecord settings;
        settings.mode = static_cast<ScalingMode>(mode);
        settings.alignment = static_cast<ScalingAlignment>((size + mode) % kScalingAlignmentCount);
        CPageScaler scaler(settings, PageMediaSizeRecord{}, letter, settings.mode == ScalingMode::FitToPaper ? a5 : letter);
        // Every other mode draws an overlay too; its text is the input's first bytes as they are
        // (control bytes, invalid UTF-8): the overlay's markup must be well-formed all the same.
        std::unique_ptr<CFuzzOverlay> overlay;
        if (mode % 2 == 1)
            overlay = std::make_unique<CFuzzOverlay>(std::string(markup.substr(0, 64)));
        std::string output;
        if (FAILED(Rewrite(markup, &scaler, overlay.get(), &output)))
            continue;
        std::string error;
        if (FAILED(CheckWellFormed(output, &error)))
            Fail("the rewrite is not well-formed", error, output);
        const std::string numbers = WrittenNumbers(output);
        if (numbers.find("nan") != std::string::npos || numbers.find("inf") != std::string::npos)
            Fail("the rewrite holds a number that is not one", numbers, output);
        std::string again;
        if (overlay && output.find("<FixedPage") != std::string::npos &&
            output.find("<Canvas><Glyphs FontUri") == std::string::npos)
            Fail("the overlay is not drawn under the content", "", output);
        // A page the rewrite took as deep as it may be is too deep for the Canvases a second
        // rewrite adds: refused for its nesting, as a page the chain made is never rewritten twice.
        error.clear();
        if (FAILED(Rewrite(output, &scaler, nullptr, &again, &error)) && error.find("nested deeper") == std::string::npos)
            Fail("the rewrite is refused when rewritten again", error, output);
    }
    return 0;
}
