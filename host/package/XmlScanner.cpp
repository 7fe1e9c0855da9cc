/*
 * Runs the SAX parser over a print stream and passes only start tags to a caller's callback, each
 * with its depth and with namespace declarations left out of its attributes. The callback's
 * HRESULT becomes the start-element result. A parse failure's reason comes back in error with a
 * prefix.
 */
#include "host/package/XmlScanner.h"

#include <new>

#include "markup/SaxHandlerBase.h"
#include "platform/com/ComPtr.h"
#include "platform/com/SequentialReadAdapter.h"
#include "platform/com/XDException.h"

namespace {

// Hands each start tag to the scan's handler and keeps the depth; every other event is ignored.
class CStartTagScanner final : public CSaxHandlerBase {
public:
    explicit CStartTagScanner(const XmlStartTagHandler& handler) : handler_(handler) {}

    HRESULT startElement(std::string_view uri, std::string_view localName, std::string_view,
                         SaxAttributes attributes) override
    {
        return GuardResult([&] {
            // tag_ is reused for each element, so the handler's reference shows the current tag
            // only until the next start.
            tag_.localName = localName;
            tag_.namespaceUri = uri;
            // The root element has depth 0 and its children 1; endElement undoes the increment.
            tag_.depth = depth_++;
            tag_.attributes.clear();
            for (const SaxAttribute& a : attributes) {
                // Namespace declarations come as attributes of the xmlns namespace; a scan wants
                // only what the element says.
                if (a.uri != kXmlnsNamespace)
                    tag_.attributes.push_back({a.localName, a.uri, a.value});
            }
            return handler_(tag_);
        });
    }
    HRESULT endElement(std::string_view, std::string_view, std::string_view) override
    {
        --depth_;
        return S_OK;
    }

private:
    static constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";

    const XmlStartTagHandler& handler_;
    XmlStartTag tag_;
    int depth_ = 0;
};

} // namespace

std::string_view XmlStartTag::Attribute(std::string_view name) const
{
    for (const XmlAttribute& a : attributes) {
        // Only attributes without a namespace match; an absent attribute and an empty one both
        // give an empty view.
        if (a.localName == name && a.namespaceUri.empty())
            return a.value;
    }
    return {};
}

HRESULT ScanXml(IPrintReadStream* stream, const XmlStartTagHandler& handler, std::string* error)
{
    if (!stream)
        return E_POINTER;
    ComPtr<ISequentialStream> input;
    HRESULT hr = CSequentialReadAdapter::Create(stream, input.Put());
    if (FAILED(hr))
        return hr;
    ComPtr<CStartTagScanner> scanner;
    // nothrow lets an allocation failure return E_OUTOFMEMORY rather than throw.
    scanner.Attach(new (std::nothrow) CStartTagScanner(handler));
    if (!scanner)
        return E_OUTOFMEMORY;
    std::string reason;
    hr = ParseSax(input.Get(), scanner.Get(), XmlDocumentType::kRefused, &reason);
    // error is set on every call and emptied when the parse gave no reason.
    if (error)
        *error = reason.empty() ? std::string() : "not well-formed XML at " + reason;
    return hr;
}
