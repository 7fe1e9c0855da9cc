/*
 * Matches XPS element names and finds attributes for the SAX handlers; namespaces are compared as
 * exact strings.
 */
#include "markup/MarkupNames.h"

bool IsXpsNamespace(std::string_view uri)
{
    return uri == "http://schemas.microsoft.com/xps/2005/06" || uri == "http://schemas.openxps.org/oxps/v1.0";
}

bool IsXpsElement(std::string_view uri, std::string_view localName, std::string_view name)
{
    return localName == name && IsXpsNamespace(uri);
}

const SaxAttribute* FindAttribute(SaxAttributes attributes, std::string_view qName)
{
    // The first attribute with that qualified name wins, and the prefix is part of the match.
    for (const SaxAttribute& attribute : attributes) {
        if (attribute.qName == qName)
            return &attribute;
    }
    return nullptr;
}
