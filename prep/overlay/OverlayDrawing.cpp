/*
 * Holds what the overlay drawings share. The constructor makes the DOM that subclasses fill
 * through AddElement. PrepareResources adds the subclass's font or image part to the page and
 * keeps the part's name for the markup. GetMarkup serialises root or its before-content copy,
 * answering E_PENDING until that element has been set.
 */
#include "prep/overlay/OverlayDrawing.h"

#include "platform/com/XDException.h"
#include "platform/xml/XmlCharacters.h"

COverlayDrawing::COverlayDrawing(const OverlayContext& overlayContext) : context(overlayContext)
{
    ThrowIfFailed(CXmlDocument::Create(document.Put()));
}

HRESULT COverlayDrawing::PrepareResources(IXpsDocumentConsumer* consumer, IFixedPage* page, CPartResourceCache* cache)
{
    if (!consumer || !page || !cache)
        return E_POINTER;
    return GuardResult([&] {
        // This is cleared first, so a failed preparation leaves no part name from an earlier page
        // for the markup to use.
        resourcePartName.clear();
        HRESULT hr = AddPageResource(cache, consumer, page, &Resource());
        if (FAILED(hr))
            failureReason = Resource().FailureReason();
        std::string key;
        if (SUCCEEDED(hr))
            hr = Resource().GetKey(&key);
        // The part is looked up by the resource's key, not by its part name, so a resource made
        // again for a later page maps to the part already written.
        if (SUCCEEDED(hr))
            hr = GetCachedPartName(cache, key, &resourcePartName);
        return hr;
    });
}

HRESULT COverlayDrawing::GetMarkup(std::string* text, bool beforeContent)
{
    if (!text)
        return E_POINTER;
    const XmlNode& element = beforeContent ? beforeContentCopy : root;
    if (!element)
        return E_PENDING;
    return document->GetNodeXml(element, text);
}

std::string COverlayDrawing::Name() const
{
    return context.kind == kWatermarkOverlay ? "watermark" : "header or footer";
}

bool COverlayDrawing::DrawsBeforeContent()
{
    return GetOverlayKind(context) == kOverlayText && context.watermark.outline &&
           context.watermark.overlayMethod == WatermarkOverlayMethod::Transparent;
}

HRESULT COverlayDrawing::AddElement(XmlNode parent, std::string_view name, Attributes attributes, XmlNode* element)
{
    HRESULT hr = document->CreateElement(name, "", element);
    // Attributes stop at the first failure. The element is then not appended, although *element
    // still holds it.
    for (auto it = attributes.begin(); SUCCEEDED(hr) && it != attributes.end(); ++it)
        hr = document->SetAttribute(*element, it->first, "", XmlCharactersOf(it->second));
    if (SUCCEEDED(hr) && parent)
        hr = document->AppendChild(parent, *element);
    return hr;
}
