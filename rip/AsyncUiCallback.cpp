/*
 * Answers every notification and the channel's closing with S_OK, acting on neither.
 */
#include "rip/AsyncUiCallback.h"

HRESULT CAsyncUiCallback::OnEventNotify(IPrintAsyncNotifyChannel*, IPrintAsyncNotifyDataObject*) { return S_OK; }

HRESULT CAsyncUiCallback::ChannelClosed(IPrintAsyncNotifyChannel*, IPrintAsyncNotifyDataObject*) { return S_OK; }
