#pragma once
// The RIP filter's end of the channel to the user's desktop: it expects no answer, so events and
// the channel's closing are taken and nothing is done.
#include "platform/com/ComBase.h"
#include "platform/desktop/AsyncNotify.h"

class CAsyncUiCallback final : public CComBase<IPrintAsyncNotifyCallback> {
public:
    CAsyncUiCallback() = default;
    // Both S_OK.
    HRESULT OnEventNotify(IPrintAsyncNotifyChannel* channel, IPrintAsyncNotifyDataObject* data) override;
    HRESULT ChannelClosed(IPrintAsyncNotifyChannel* channel, IPrintAsyncNotifyDataObject* data) override;
};
