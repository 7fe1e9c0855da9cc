#pragma once
// The logged-on user's desktop, played by the host: it takes the asynchronous notifications of the
// jobs (IPrintAsyncNotify), keeps the requests to show custom UI that arrive over them, and carries
// a request out once the host lets it, by loading the module it names and calling its entry point.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/ComBase.h"
#include "platform/com/ComPtr.h"
#include "platform/desktop/AsyncNotify.h"

// What the desktop tells the programs it starts, in their environment: where the job's device data
// is (unset when the job did not print) and whether the user agreed beforehand to every question
// ("1").
inline constexpr char kDesktopDeviceVariable[] = "XPSCHAIN_DEVICE";
inline constexpr char kDesktopAssumeYesVariable[] = "XPSCHAIN_ASSUME_YES";

// A request to show custom UI: a module name ("RIPFILTER.DLL"), its entry point and the argument text.
struct CustomUiRequest {
    std::string module;
    std::string entryPoint;
    std::u16string argument;
};

// Reads the request text: asyncPrintUIRequest / v1 / requestOpen / customUI in the request
// namespace, customUI carrying dll and entrypoint and the argument as its text. False with a
// one-line *error for any other text, and for a module name holding a directory.
bool ParseCustomUiRequest(std::u16string_view text, CustomUiRequest* request, std::string* error);

class CUserDesktop final : public CComBase<IPrintAsyncNotify> {
public:
    static ComPtr<CUserDesktop> Create();

    // A channel whose notifications reach this desktop; E_POINTER for a null channel.
    HRESULT CreatePrintAsyncNotifyChannel(ULONG jobId, const GUID& notificationType,
                                          PrintAsyncNotifyUserFilter userFilter,
                                          PrintAsyncNotifyConversationStyle style, IPrintAsyncNotifyCallback* callback,
                                          IPrintAsyncNotifyChannel** channel) override;

    // The requests received so far, in arrival order; the desktop forgets them. Safe from any thread.
    std::vector<CustomUiRequest> TakeRequests();

    // Loads the request's module from moduleDirectory, calls its entry point with the argument and
    // returns when the entry point does. False with a one-line *error naming the module or entry
    // point that could not be found.
    static bool CarryOut(const CustomUiRequest& request, const std::string& moduleDirectory, std::string* error);

    // A notification of a channel: its data must be zero-terminated UTF-16 request text of the
    // channel's type. E_INVALIDARG (and a trace message) for anything else.
    HRESULT Receive(IPrintAsyncNotifyDataObject* data, const GUID& channelType);

private:
    CUserDesktop() = default;

    std::mutex lock_;
    std::vector<CustomUiRequest> requests_;
};
