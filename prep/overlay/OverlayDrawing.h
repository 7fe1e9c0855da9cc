#pragma once
// The drawing of an overlay, what the text watermark, the bitmap watermark and the header/footer
// share: their markup built as elements of a DOM of their own, serialised for the page writer,
// and the preparing of their font or image part.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "platform/com/ComPtr.h"
#include "platform/xml/XmlDocument.h"
#include "prep/overlay/OverlayContext.h"
#include "prep/overlay/PageOverlay.h"
#include "prep/resources/PartResource.h"

class COverlayDrawing : public CPageOverlay {
public:
    // Makes sure the resource's part is in the package and attached to page, and keeps its name
    // (the first part made for the resource's key in this job). E_POINTER for a null argument.
    HRESULT PrepareResources(IXpsDocumentConsumer* consumer, IFixedPage* page, CPartResourceCache* cache) override;
    // The root's markup, or the before-content copy's. E_POINTER for a null text, E_PENDING
    // before Layout made it.
    HRESULT GetMarkup(std::string* text, bool beforeContent) override;
    // Outlined transparent text alone is drawn under the content too.
    bool DrawsBeforeContent() override;
    std::string Name() const override;
    std::string FailureReason() const override { return failureReason; }

protected:
    // Raises CXDException when the DOM cannot be made.
    explicit COverlayDrawing(const OverlayContext& context);

    // The overlay's font or image.
    virtual CPartResource& Resource() = 0;

    using Attributes = std::initializer_list<std::pair<std::string_view, std::string_view>>;
    // A new element with attributes in this order, appended to parent unless parent is null.
    HRESULT AddElement(XmlNode parent, std::string_view name, Attributes attributes, XmlNode* element);

    ComPtr<CXmlDocument> document;
    XmlNode root;
    XmlNode beforeContentCopy;
    OverlayContext context;
    // FontUri or ImageSource of the markup; empty until PrepareResources.
    std::string resourcePartName;
    // See FailureReason; set by the step that fails.
    std::string failureReason;
};
