/*
 * Reads a page's root namespace by parsing its markup with a handler that keeps the first
 * element's URI, then returns a private failure code so the parse goes no further.
 */
#include "layout/PageNamespace.h"

#include "markup/PartMarkup.h"
#include "markup/SaxHandlerBase.h"
#include "platform/com/ComPtr.h"
#include "platform/com/XDException.h"

namespace {

// Ends the parse once the root is seen: the rest of the page need not be read.
constexpr HRESULT kRootSeen = static_cast<HRESULT>(0x8004A001);

class CRootNamespace final : public CSaxHandlerBase {
public:
    HRESULT startElement(std::string_view uri, std::string_view, std::string_view, SaxAttributes) override
    {
        root = std::string(uri);
        // A failing HRESULT ends the SAX parse, so here this code marks success rather than an
        // error.
        return kRootSeen;
    }
    std::string root;
};

}  // namespace

HRESULT ReadPageNamespace(IPartBase* page, std::string* uri, std::string* error)
{
    if (!page || !uri)
        return E_POINTER;
    return GuardResult([&] {
        ComPtr<CRootNamespace> handler;
        handler.Attach(new CRootNamespace());
        std::string reason;
        const HRESULT hr = ParsePartMarkup(page, handler.Get(), &reason);
        // kRootSeen means the root was read, and a successful parse that saw a root also counts; a
        // parse that ends with no root gives ERROR_INVALID_DATA.
        if (hr == kRootSeen || (SUCCEEDED(hr) && !handler->root.empty())) {
            *uri = handler->root;
            return S_OK;
        }
        if (error)
            *error = reason;
        return FAILED(hr) ? hr : HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    });
}
