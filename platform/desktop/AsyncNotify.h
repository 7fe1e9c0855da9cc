#pragma once
// Asynchronous notifications between a print job and the logged-on user's desktop: a filter opens
// a channel for its job and sends data objects over it; the desktop acts on what they carry (a
// request to show custom UI, for instance). The host is the desktop (UserDesktop.h).
#include <cstdint>

#include "platform/com/Unknown.h"

// Who may receive a channel's notifications, and whether the receiver may answer.
enum PrintAsyncNotifyUserFilter { kPerUser = 0, kAllUsers = 1 };
enum PrintAsyncNotifyConversationStyle { kBiDirectional = 0, kUniDirectional = 1 };

// The namespace of the request to show custom UI (asyncPrintUIRequest / v1 / requestOpen / customUI).
inline constexpr char kAsyncUiRequestNamespace[] = "http://schemas.xpschain.org/printing/2026/asyncui/request";

struct IPrintAsyncNotifyDataObject : IUnknown {
    static constexpr IID kIid = GuidLiteral("{6F1B3A2C-93E4-4B57-A0C8-2D5E71F4B6A9}");
    // Hands out the object's bytes, their size and its notification type, all owned by the object,
    // and adds a reference that ReleaseData gives back. E_INVALIDARG for a null argument.
    virtual HRESULT AcquireData(std::uint8_t** data, ULONG* size, GUID** type) = 0;
    virtual HRESULT ReleaseData() = 0;

protected:
    ~IPrintAsyncNotifyDataObject() = default;
};

struct IPrintAsyncNotifyChannel;

struct IPrintAsyncNotifyCallback : IUnknown {
    static constexpr IID kIid = GuidLiteral("{0C7A84D1-5E2B-4F96-8B13-A9D4E6027C35}");
    virtual HRESULT OnEventNotify(IPrintAsyncNotifyChannel* channel, IPrintAsyncNotifyDataObject* data) = 0;
    virtual HRESULT ChannelClosed(IPrintAsyncNotifyChannel* channel, IPrintAsyncNotifyDataObject* data) = 0;

protected:
    ~IPrintAsyncNotifyCallback() = default;
};

struct IPrintAsyncNotifyChannel : IUnknown {
    static constexpr IID kIid = GuidLiteral("{B2E9D047-61A3-4C8E-9F52-7D0A13C6E8B4}");
    // Delivers data to the receiver; the channel keeps no reference after the call.
    virtual HRESULT SendNotification(IPrintAsyncNotifyDataObject* data) = 0;
    virtual HRESULT CloseChannel(IPrintAsyncNotifyDataObject* data) = 0;

protected:
    ~IPrintAsyncNotifyChannel() = default;
};

struct IPrintAsyncNotify : IUnknown {
    static constexpr IID kIid = GuidLiteral("{4A8F0E63-D2B7-4195-8C6E-F3B10A57D924}");
    // A channel for the job's notifications of the given type; callback may be null.
    virtual HRESULT CreatePrintAsyncNotifyChannel(ULONG jobId, const GUID& notificationType,
                                                  PrintAsyncNotifyUserFilter userFilter,
                                                  PrintAsyncNotifyConversationStyle style,
                                                  IPrintAsyncNotifyCallback* callback,
                                                  IPrintAsyncNotifyChannel** channel) = 0;

protected:
    ~IPrintAsyncNotify() = default;
};

// The entry point a custom UI request names: called on the desktop with the request's argument text
// (zero-terminated UTF-16); it answers a text that stays the module's (never freed by the caller).
using CustomUiEntryPoint = const char16_t* (*)(const char16_t* argument);
