#pragma once
// Writes an empty page from its model page (a booklet's filler page, the blank back of a sheet):
// the model's FixedPage element with all its attributes (size, language, namespaces) and nothing
// inside, so that it prints as an empty page of the same paper.
#include "markup/SaxHandlerBase.h"

class CPadPageWriter final : public CSaxHandlerBase {
public:
    // Writes into printSink, the new page's stream, held with a reference of its own.
    explicit CPadPageWriter(IPrintWriteStream* printSink) : CSaxHandlerBase(printSink) {}

    HRESULT startDocument() override;
    // The root element, a FixedPage whatever its prefix, becomes "<FixedPage .../>" with every
    // attribute escaped afresh; a root of another kind stops the parse. The content is left out.
    HRESULT startElement(std::string_view uri, std::string_view localName, std::string_view qName,
                         SaxAttributes attributes) override;

private:
    bool rootSeen_ = false;
};
