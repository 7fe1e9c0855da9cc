/*
 * Writes the pad page: the XML declaration at document start, then, from the first element only, a
 * self-closed copy of its start tag. rootSeen_ makes every later element be ignored, so the
 * content is never written.
 */
#include "markup/PadPageWriter.h"

#include <string>

HRESULT CPadPageWriter::startDocument()
{
    return WriteXmlDeclaration();
}

HRESULT CPadPageWriter::startElement(std::string_view, std::string_view localName, std::string_view qName,
                                     SaxAttributes attributes)
{
    if (rootSeen_)
        return S_OK;
    rootSeen_ = true;
    // The local name is checked, not qName, so any prefix passes. Fail keeps the reason for the
    // part's error message.
    if (localName != "FixedPage")
        return Fail(HRESULT_FROM_WIN32(ERROR_INVALID_DATA), "its root element " + std::string(qName) + " is no FixedPage");
    HRESULT hr = Writer().StartTag(qName);
    // Values come from the parser unescaped: every one is escaped again, not only the texts.
    for (const SaxAttribute& attribute : attributes)
        if (SUCCEEDED(hr))
            hr = Writer().Attribute(attribute.qName, attribute.value);
    // Nothing else was written since StartTag, so EndTag with the same name writes "/>".
    return SUCCEEDED(hr) ? Writer().EndTag(qName) : hr;
}
