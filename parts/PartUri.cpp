/*
 * Gets the URI of any pipeline part, trying IPartBase, then IFixedDocument, then
 * IFixedDocumentSequence.
 */
#include "parts/PartUri.h"

#include "platform/com/ComPtr.h"
#include "platform/pipeline/XpsDocumentFlow.h"

std::string PartUri(IUnknown* part)
{
    std::string uri;
    ComPtr<IPartBase> base;
    ComPtr<IFixedDocument> document;
    ComPtr<IFixedDocumentSequence> sequence;
    // The first interface that matches decides the result; a failing GetUri leaves the string
    // empty.
    if (SUCCEEDED(QueryTo(part, &base)))
        base->GetUri(&uri);
    else if (SUCCEEDED(QueryTo(part, &document)))
        document->GetUri(&uri);
    else if (SUCCEEDED(QueryTo(part, &sequence)))
        sequence->GetUri(&uri);
    return uri;
}
