/*
 * Sets up the base handler's writer: the first three constructors make a writer of the handler's
 * own, kept in ownWriter_, and the last borrows the owner's. writer_ points at whichever is in
 * use. Only an owned writer is flushed, at endDocument, so a sink failure becomes the parse's
 * result; the other events do nothing.
 */
#include "markup/SaxHandlerBase.h"

#include "platform/com/XDException.h"

// The default writer has no sink, so WriteToSink counts every byte as written and the output is
// dropped.
CSaxHandlerBase::CSaxHandlerBase() : ownWriter_(std::make_unique<CMarkupWriter>()), writer_(ownWriter_.get()) {}

CSaxHandlerBase::CSaxHandlerBase(IPrintWriteStream* printSink)
    : ownWriter_(std::make_unique<CMarkupWriter>(printSink)), writer_(ownWriter_.get())
{
}

CSaxHandlerBase::CSaxHandlerBase(IStream* streamSink)
    : ownWriter_(std::make_unique<CMarkupWriter>(streamSink)), writer_(ownWriter_.get())
{
}

// ownWriter_ stays null here, which is how endDocument tells a borrowed writer from an owned one.
CSaxHandlerBase::CSaxHandlerBase(CMarkupWriter& writer) : writer_(&writer) {}

CSaxHandlerBase::~CSaxHandlerBase() = default;

HRESULT CSaxHandlerBase::putDocumentLocator(const ISAXLocator*) { return S_OK; }
HRESULT CSaxHandlerBase::startDocument() { return S_OK; }
HRESULT CSaxHandlerBase::endDocument() { return ownWriter_ ? FlushMarkup() : S_OK; }
HRESULT CSaxHandlerBase::startPrefixMapping(std::string_view, std::string_view) { return S_OK; }
HRESULT CSaxHandlerBase::endPrefixMapping(std::string_view) { return S_OK; }
HRESULT CSaxHandlerBase::startElement(std::string_view, std::string_view, std::string_view, SaxAttributes)
{
    return S_OK;
}
HRESULT CSaxHandlerBase::endElement(std::string_view, std::string_view, std::string_view) { return S_OK; }
HRESULT CSaxHandlerBase::characters(std::string_view) { return S_OK; }
HRESULT CSaxHandlerBase::ignorableWhitespace(std::string_view) { return S_OK; }
HRESULT CSaxHandlerBase::processingInstruction(std::string_view, std::string_view) { return S_OK; }
HRESULT CSaxHandlerBase::skippedEntity(std::string_view) { return S_OK; }

// Only the reason is recorded, and the failure is handed back for the event to return, which stops
// the parse; a later Fail replaces the reason.
HRESULT CSaxHandlerBase::Fail(HRESULT failure, std::string reason)
{
    failureReason_ = std::move(reason);
    return failure;
}
