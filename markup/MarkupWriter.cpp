/*
 * Implements CMarkupWriter. Every append goes through PrepareAppend, which returns a kept failure
 * or flushes once the gathered output has reached kFlushThreshold, so output_ exceeds the
 * threshold by at most one append. The tag methods build on Write and share startTagOpen_ and
 * lastStartTag_, so the ">" of the last start tag is written only when other markup follows, or
 * becomes "/>" when the same element ends at once. Flush hands output_ to WriteToSink in pieces. A
 * failed flush goes through Abandon, after which failure_ ends every later call.
 */
#include "markup/MarkupWriter.h"

#include <algorithm>

#include "platform/com/XDException.h"

namespace {
// The largest piece handed to one sink write; the sinks count in 32-bit sizes.
constexpr std::size_t kLargestSinkWrite = 0x40000000;
}

// Only the matching sink is set and the other stays null; WriteToSink tries printSink_ first and
// drops the output when both are null.
CMarkupWriter::CMarkupWriter(IPrintWriteStream* printSink) : printSink_(printSink) {}

CMarkupWriter::CMarkupWriter(IStream* streamSink) : streamSink_(streamSink) {}

// The flush comes before the append, not after: with 0x50000 bytes gathered, the next Write sends
// those bytes to the sink and then gathers its own markup.
HRESULT CMarkupWriter::PrepareAppend()
{
    if (FAILED(failure_))
        return failure_;
    return output_.size() >= kFlushThreshold ? Flush() : S_OK;
}

HRESULT CMarkupWriter::Write(std::string_view markup)
{
    const HRESULT hr = PrepareAppend();
    if (FAILED(hr))
        return hr;
    return GuardResult([&] {
        output_.append(markup);
        return hr;
    });
}

HRESULT CMarkupWriter::WriteEscaped(std::string_view text, EscapeContext context)
{
    const HRESULT hr = PrepareAppend();
    if (FAILED(hr))
        return hr;
    return GuardResult([&] {
        AppendEscapedXml(output_, text, context);
        return hr;
    });
}

HRESULT CMarkupWriter::WriteXmlDeclaration() { return Write(R"(<?xml version="1.0" encoding="utf-8"?>)"); }

HRESULT CMarkupWriter::StartTag(std::string_view qName)
{
    // The previous start tag is closed first, so StartTag("a") then StartTag("b") gives "<a><b".
    // lastStartTag_ is set only once both writes have succeeded.
    HRESULT hr = CloseStartTag();
    if (SUCCEEDED(hr))
        hr = Write("<");
    if (SUCCEEDED(hr))
        hr = Write(qName);
    if (FAILED(hr))
        return hr;
    return GuardResult([&] {
        // A copy is kept because the qName view need not outlive this call, and EndTag compares
        // against it later.
        lastStartTag_.assign(qName);
        startTagOpen_ = true;
        return S_OK;
    });
}

// No CloseStartTag here, so Attribute must follow StartTag or another Attribute while the start
// tag is still open; otherwise its text lands in the element's content.
HRESULT CMarkupWriter::Attribute(std::string_view qName, std::string_view value)
{
    HRESULT hr = Write(" ");
    if (SUCCEEDED(hr))
        hr = Write(qName);
    if (SUCCEEDED(hr))
        hr = Write("=\"");
    if (SUCCEEDED(hr))
        hr = WriteEscaped(value, EscapeContext::Attribute);
    return SUCCEEDED(hr) ? Write("\"") : hr;
}

HRESULT CMarkupWriter::EndTag(std::string_view qName)
{
    // StartTag("a"), Attribute("x","1"), EndTag("a") gives <a x="1"/>. If other markup came in
    // between, or the name differs, the ">" is written first and then "</a>".
    if (startTagOpen_ && qName == lastStartTag_) {
        startTagOpen_ = false;
        return Write("/>");
    }
    HRESULT hr = CloseStartTag();
    if (SUCCEEDED(hr))
        hr = Write("</");
    if (SUCCEEDED(hr))
        hr = Write(qName);
    return SUCCEEDED(hr) ? Write(">") : hr;
}

HRESULT CMarkupWriter::Text(std::string_view text)
{
    // Empty text returns before closing the start tag, so the element can still end as "/>".
    if (text.empty())
        return S_OK;
    const HRESULT hr = CloseStartTag();
    return SUCCEEDED(hr) ? WriteEscaped(text, EscapeContext::Text) : hr;
}

HRESULT CMarkupWriter::Element(std::string_view markup)
{
    const HRESULT hr = CloseStartTag();
    return SUCCEEDED(hr) ? Write(markup) : hr;
}

HRESULT CMarkupWriter::CloseStartTag()
{
    if (!startTagOpen_)
        return S_OK;
    // The flag is cleared before the write, so the ">" is attempted at most once, even when Write
    // fails.
    startTagOpen_ = false;
    return Write(">");
}

HRESULT CMarkupWriter::Flush()
{
    if (FAILED(failure_))
        return failure_;
    if (output_.empty())
        return S_OK;
    // On success clear() keeps the capacity for the next blocks; on failure Abandon frees it.
    const HRESULT hr = WriteToSink(output_.data(), output_.size());
    if (FAILED(hr))
        Abandon(hr);
    else
        output_.clear();
    return hr;
}

void CMarkupWriter::Abandon(HRESULT failure)
{
    // Only the first failure is kept; a success code passed in is stored as E_FAIL, so failure_
    // ends up failed either way.
    if (SUCCEEDED(failure_))
        failure_ = FAILED(failure) ? failure : E_FAIL;
    startTagOpen_ = false;
    output_.clear();
    output_.shrink_to_fit();
}

HRESULT CMarkupWriter::WriteToSink(const char* data, std::size_t size)
{
    while (size > 0) {
        // Each piece is capped so that it fits a ULONG: 0xC0000000 bytes go out as three pieces of
        // 0x40000000 when the sink takes each piece whole.
        const auto piece = static_cast<ULONG>(std::min(size, kLargestSinkWrite));
        ULONG written = 0;
        HRESULT hr = S_OK;
        if (printSink_)
            hr = printSink_->WriteBytes(data, piece, &written);
        else if (streamSink_)
            hr = streamSink_->Write(data, piece, &written);
        else
            written = piece;
        if (FAILED(hr))
            return hr;
        // A sink that takes nothing would never finish the write.
        if (written == 0 || written > piece)
            return E_FAIL;
        // A sink that takes only part of a piece is handed the rest in the next round, starting
        // where it stopped.
        data += written;
        size -= written;
    }
    return S_OK;
}
