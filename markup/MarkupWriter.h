#pragma once
// The one writer of page markup: gathers UTF-8 text, holds back the ">" of the last start tag,
// escapes attribute values and character data, and passes the text to a part's stream in large
// blocks. Page handlers borrow it, so that several source pages can stream into one composed
// page; it is a plain object owned by whoever owns the target part's stream.
//
// A failure is sticky: once a sink write fails, or the owner declares the output lost (Abandon),
// the gathered text is dropped and every later write or flush returns that failure, so a part
// never receives markup with a hole in it. Nothing is flushed on destruction: the owner flushes
// at the end of the markup, while the stream is still open.
#include <cstddef>
#include <string>
#include <string_view>

#include "markup/MarkupText.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Stream.h"
#include "platform/pipeline/PrintStreams.h"

class CMarkupWriter {
public:
    // Output gathered before a write: once the text holds this many bytes, the next write flushes.
    static constexpr std::size_t kFlushThreshold = 0x50000;

    // A writer whose output is dropped (for handlers that only read).
    CMarkupWriter() = default;
    // Writes to printSink, held with a reference of its own; a null sink drops the output.
    explicit CMarkupWriter(IPrintWriteStream* printSink);
    // Writes to streamSink, for markup written into memory or a file rather than a part.
    explicit CMarkupWriter(IStream* streamSink);
    CMarkupWriter(const CMarkupWriter&) = delete;
    CMarkupWriter& operator=(const CMarkupWriter&) = delete;

    // Appends markup as it stands (the held-back ">" is not written first). When the output
    // already holds kFlushThreshold bytes or more it is flushed first; the result is that of the
    // flush, else S_OK.
    HRESULT Write(std::string_view markup);
    // Appends text escaped for its context, flushing first as Write does.
    HRESULT WriteEscaped(std::string_view text, EscapeContext context);
    // <?xml version="1.0" encoding="utf-8"?> with no line break after it.
    HRESULT WriteXmlDeclaration();

    // "<qName"; its ">" is held back until the next markup, so that an element closed right after
    // its start tag becomes "<qName .../>".
    HRESULT StartTag(std::string_view qName);
    // ` qName="value"` on the start tag being written, the value escaped.
    HRESULT Attribute(std::string_view qName, std::string_view value);
    // "/>" when qName is the start tag still held open, else "</qName>".
    HRESULT EndTag(std::string_view qName);
    // Character data, escaped, after the held-back ">".
    HRESULT Text(std::string_view text);
    // Markup built elsewhere (whole elements, a processing instruction), after the held-back ">".
    HRESULT Element(std::string_view markup);
    // Writes the held-back ">" if a start tag is open.
    HRESULT CloseStartTag();

    // Writes the gathered output to the sink and empties it; nothing to do when empty.
    HRESULT Flush();
    // Declares the output lost (failure must be a failure): what is gathered is dropped and
    // nothing more is written. The first failure is the one kept.
    void Abandon(HRESULT failure);
    // S_OK, or the failure that stopped the output.
    HRESULT Failure() const { return failure_; }

private:
    HRESULT PrepareAppend();
    HRESULT WriteToSink(const char* data, std::size_t size);

    ComPtr<IPrintWriteStream> printSink_;
    ComPtr<IStream> streamSink_;
    std::string output_;
    std::string lastStartTag_;
    bool startTagOpen_ = false;
    HRESULT failure_ = S_OK;
};
