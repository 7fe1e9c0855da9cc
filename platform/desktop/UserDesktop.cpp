/*
 * Receives job notifications for the desktop. CreatePrintAsyncNotifyChannel hands out a
 * CDesktopChannel bound to the desktop and the notification type. Its SendNotification forwards
 * data to Receive, which decodes the UTF-16 block, parses it with ParseCustomUiRequest and queues
 * the result under lock_. The host later drains the queue with TakeRequests and passes each
 * request to CarryOut. CarryOut loads the named module from a given directory and calls its entry
 * point.
 */
#include "platform/desktop/UserDesktop.h"

#include <cstring>

#include "platform/com/Bstr.h"
#include "platform/module/Module.h"
#include "platform/xml/XmlTree.h"

namespace {

// The channel of one job: what is sent over it reaches the desktop.
class CDesktopChannel final : public CComBase<IPrintAsyncNotifyChannel> {
public:
    // The channel holds the desktop through a ComPtr, so the desktop lives at least as long as any
    // channel on it.
    CDesktopChannel(CUserDesktop* desktop, const GUID& type, IPrintAsyncNotifyCallback* callback)
        : desktop_(desktop), type_(type), callback_(callback)
    {
    }

    HRESULT SendNotification(IPrintAsyncNotifyDataObject* data) override
    {
        if (!data)
            return E_INVALIDARG;
        // After CloseChannel every send fails with E_FAIL.
        if (closed_)
            return E_FAIL;
        return desktop_->Receive(data, type_);
    }

    HRESULT CloseChannel(IPrintAsyncNotifyDataObject* data) override
    {
        // exchange makes a second close return S_FALSE without calling the callback again, so the
        // callback hears of a close at most once.
        if (std::exchange(closed_, true))
            return S_FALSE;
        if (callback_)
            callback_->ChannelClosed(this, data);
        return S_OK;
    }

private:
    ComPtr<CUserDesktop> desktop_;
    const GUID type_;
    ComPtr<IPrintAsyncNotifyCallback> callback_;
    bool closed_ = false;
};

bool IsElement(const xmlNode* node, const char* name)
{
    // Both the local name and the namespace href must match; an element without a namespace never
    // matches.
    return node && node->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0 && node->ns &&
           std::strcmp(reinterpret_cast<const char*>(node->ns->href), kAsyncUiRequestNamespace) == 0;
}

// The only child element of parent, when it has that name.
const xmlNode* OnlyChild(const xmlNode* parent, const char* name)
{
    const xmlNode* found = nullptr;
    // Text and comment nodes are ignored, but a second element child of any name rejects the
    // parent.
    for (const xmlNode* child = parent->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (found)
            return nullptr;
        found = child;
    }
    return IsElement(found, name) ? found : nullptr;
}

std::string Attribute(const xmlNode* node, const char* name)
{
    // xmlGetNoNsProp reads only attributes without a namespace; a missing attribute gives "".
    xmlChar* value = xmlGetNoNsProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

// A module name names a file of the module directory, never one elsewhere.
bool IsPlainFileName(const std::string& name)
{
    // Rejecting both kinds of separator keeps the name inside the module directory when CarryOut
    // joins it to that directory.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

} // namespace

bool ParseCustomUiRequest(std::u16string_view text, CustomUiRequest* request, std::string* error)
{
    const XmlDocHolder doc = ParseXmlTree(Utf16ToUtf8(text), error);
    if (!doc)
        return false;
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    // Each step is null once the shape differs, so every wrong structure ends in the same error
    // below.
    const xmlNode* v1 = IsElement(root, "asyncPrintUIRequest") ? OnlyChild(root, "v1") : nullptr;
    const xmlNode* open = v1 ? OnlyChild(v1, "requestOpen") : nullptr;
    const xmlNode* customUi = open ? OnlyChild(open, "customUI") : nullptr;
    if (!customUi) {
        *error = "not a request to open custom UI";
        return false;
    }
    request->module = Attribute(customUi, "dll");
    request->entryPoint = Attribute(customUi, "entrypoint");
    // xmlNodeGetContent joins the text of every descendant of customUI.
    xmlChar* content = xmlNodeGetContent(customUi);
    request->argument = Utf8ToUtf16(content ? reinterpret_cast<const char*>(content) : "");
    xmlFree(content);
    if (!IsPlainFileName(request->module) || request->entryPoint.empty()) {
        *error = "the request names no module file or no entry point";
        return false;
    }
    return true;
}

ComPtr<CUserDesktop> CUserDesktop::Create()
{
    ComPtr<CUserDesktop> desktop;
    desktop.Attach(new CUserDesktop());
    return desktop;
}

HRESULT CUserDesktop::CreatePrintAsyncNotifyChannel(ULONG, const GUID& notificationType, PrintAsyncNotifyUserFilter,
                                                    PrintAsyncNotifyConversationStyle,
                                                    IPrintAsyncNotifyCallback* callback,
                                                    IPrintAsyncNotifyChannel** channel)
{
    if (!channel)
        return E_POINTER;
    *channel = new CDesktopChannel(this, notificationType, callback);
    return S_OK;
}

HRESULT CUserDesktop::Receive(IPrintAsyncNotifyDataObject* data, const GUID& channelType)
{
    std::uint8_t* bytes = nullptr;
    ULONG size = 0;
    GUID* type = nullptr;
    HRESULT hr = data->AcquireData(&bytes, &size, &type);
    if (FAILED(hr))
        return hr;
    std::u16string text;
    // The data's own type must equal the type the channel was created with; missing bytes or a
    // missing type are refused as well.
    if (bytes && type && *type == channelType) {
        // Zero-terminated within the block; a block without a terminator is refused.
        for (ULONG i = 0; i + 1 < size; i += 2) {
            const char16_t c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
            if (c == u'\0')
                break;
            text.push_back(c);
        }
        hr = text.size() * 2 + 2 <= size ? S_OK : E_INVALIDARG;
    } else {
        hr = E_INVALIDARG;
    }
    // Once AcquireData has succeeded, the data is released on every path, before parsing starts.
    data->ReleaseData();

    CustomUiRequest request;
    std::string error;
    if (SUCCEEDED(hr) && !ParseCustomUiRequest(text, &request, &error))
        hr = E_INVALIDARG;
    if (FAILED(hr))
        return hr;
    // The lock covers only the queue, so parsing never blocks TakeRequests.
    const std::lock_guard guard(lock_);
    requests_.push_back(std::move(request));
    return S_OK;
}

std::vector<CustomUiRequest> CUserDesktop::TakeRequests()
{
    const std::lock_guard guard(lock_);
    // Swapping in an empty vector hands over every queued request and clears the queue in one
    // locked step.
    return std::exchange(requests_, {});
}

bool CUserDesktop::CarryOut(const CustomUiRequest& request, const std::string& moduleDirectory, std::string* error)
{
    // The module name is joined to the directory as given; only ParseCustomUiRequest checks that
    // it is a plain file name.
    const HMODULE module = LoadLibraryW(moduleDirectory + "/" + request.module);
    if (!module) {
        *error = "cannot load " + request.module + ": " + ModuleLastError();
        return false;
    }
    const auto entryPoint = reinterpret_cast<CustomUiEntryPoint>(GetProcAddress(module, request.entryPoint.c_str()));
    if (!entryPoint) {
        *error = request.module + " has no entry point " + request.entryPoint;
        FreeLibrary(module);
        return false;
    }
    // The module stays loaded for the whole call and is freed only after the entry point returns.
    entryPoint(request.argument.c_str());
    FreeLibrary(module);
    return true;
}
