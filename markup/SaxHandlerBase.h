#pragma once
// The base of every page handler: answers every SAX event with S_OK and writes its markup through
// a CMarkupWriter, its own or one it borrows from the owner of a part that several pages fill.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "markup/MarkupWriter.h"
#include "platform/com/ComBase.h"
#include "platform/xml/Sax.h"

class CSaxHandlerBase : public CComBase<ISAXContentHandler> {
public:
    // Output gathered before a write: once the text holds this many bytes, the next write flushes.
    static constexpr std::size_t kFlushThreshold = CMarkupWriter::kFlushThreshold;

    // A handler that only reads: whatever it writes is dropped.
    CSaxHandlerBase();
    // Writes to printSink, held with a reference of its own; a null sink drops the output.
    explicit CSaxHandlerBase(IPrintWriteStream* printSink);
    // Writes to streamSink, for handlers that write into memory or a file rather than a part.
    explicit CSaxHandlerBase(IStream* streamSink);
    // Writes through writer, which its owner keeps alive, flushes and closes after this handler.
    explicit CSaxHandlerBase(CMarkupWriter& writer);

    HRESULT putDocumentLocator(const ISAXLocator* locator) override;
    HRESULT startDocument() override;
    // Flushes a writer of its own, so that a failing sink write ends the parse with its result; a
    // borrowed writer is flushed by its owner, once the whole part is written.
    HRESULT endDocument() override;
    HRESULT startPrefixMapping(std::string_view prefix, std::string_view uri) override;
    HRESULT endPrefixMapping(std::string_view prefix) override;
    HRESULT startElement(std::string_view uri, std::string_view localName, std::string_view qName,
                         SaxAttributes attributes) override;
    HRESULT endElement(std::string_view uri, std::string_view localName, std::string_view qName) override;
    HRESULT characters(std::string_view text) override;
    HRESULT ignorableWhitespace(std::string_view text) override;
    HRESULT processingInstruction(std::string_view target, std::string_view data) override;
    HRESULT skippedEntity(std::string_view name) override;

    // The writer's operations (CMarkupWriter): markup as it stands, escaped text, flush (a failed
    // write is kept and returned by every later write), the XML declaration.
    HRESULT WriteMarkup(std::string_view markup) { return writer_->Write(markup); }
    HRESULT WriteEscapedMarkup(std::string_view text, EscapeContext context) { return writer_->WriteEscaped(text, context); }
    HRESULT FlushMarkup() { return writer_->Flush(); }
    HRESULT WriteXmlDeclaration() { return writer_->WriteXmlDeclaration(); }

    // Called when the parse feeding this handler failed: the output is lost and nothing more is
    // written through the writer (ParsePartMarkup does this).
    void ParseFailed(HRESULT failure) { writer_->Abandon(failure); }
    // Why the handler stopped the parse, when it knows better than its HRESULT says; the text
    // starts with what is at fault (the part name is put before it by ParsePartMarkup).
    const std::string& FailureReason() const { return failureReason_; }

protected:
    // Nothing is flushed here: the stream may be closed by now and a failure would be lost.
    ~CSaxHandlerBase() override;

    CMarkupWriter& Writer() { return *writer_; }
    // Stops the parse with failure and keeps reason for the message (see FailureReason).
    HRESULT Fail(HRESULT failure, std::string reason);

private:
    std::unique_ptr<CMarkupWriter> ownWriter_;
    CMarkupWriter* writer_;
    std::string failureReason_;
};
