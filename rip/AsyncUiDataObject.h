#pragma once
// A manual-duplex request as the data of an asynchronous notification: a block of 2048 bytes
// holding the request text in UTF-16 (little-endian) followed by zeros, of the manual-duplex
// notification type.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/com/ComBase.h"
#include "platform/com/ComPtr.h"
#include "platform/desktop/AsyncNotify.h"
#include "rip/ManualDuplexRequest.h"

class CAsyncUiDataObject final : public CComBase<IPrintAsyncNotifyDataObject> {
public:
    // The object for request (at most kManualDuplexRequestLimit characters); null for a longer one.
    static ComPtr<CAsyncUiDataObject> Create(std::u16string_view request);

    // The block, its size and the notification type, owned by the object, with a reference added
    // for ReleaseData. E_INVALIDARG for a null argument; the object's status when it is not complete.
    HRESULT AcquireData(std::uint8_t** data, ULONG* size, GUID** type) override;
    // Gives back the reference of AcquireData and answers the status.
    HRESULT ReleaseData() override;

private:
    CAsyncUiDataObject() = default;

    HRESULT status_ = E_FAIL;
    std::array<std::uint8_t, kManualDuplexRequestBytes> data_{};
    GUID type_ = kManualDuplexNotificationType;
};
