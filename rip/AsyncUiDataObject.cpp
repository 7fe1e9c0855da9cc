/*
 * Builds the notification data object from a UTF-16 request and hands out its byte block under a
 * reference that ReleaseData gives back.
 */
#include "rip/AsyncUiDataObject.h"

ComPtr<CAsyncUiDataObject> CAsyncUiDataObject::Create(std::u16string_view request)
{
    if (request.size() > kManualDuplexRequestLimit)
        return nullptr;
    ComPtr<CAsyncUiDataObject> object;
    object.Attach(new CAsyncUiDataObject());
    for (std::size_t i = 0; i < request.size(); ++i) {
        // Low byte first: u'A' (0x0041) is stored as 0x41, 0x00. Bytes past the request stay zero.
        object->data_[2 * i] = static_cast<std::uint8_t>(request[i]);
        object->data_[2 * i + 1] = static_cast<std::uint8_t>(request[i] >> 8);
    }
    // Only a filled object is S_OK; until then AcquireData answers E_FAIL.
    object->status_ = S_OK;
    return object;
}

HRESULT CAsyncUiDataObject::AcquireData(std::uint8_t** data, ULONG* size, GUID** type)
{
    if (FAILED(status_))
        return status_;
    if (!data || !size || !type)
        return E_INVALIDARG;
    *data = data_.data();
    *size = static_cast<ULONG>(data_.size());
    *type = &type_;
    AddRef();
    return S_OK;
}

HRESULT CAsyncUiDataObject::ReleaseData()
{
    // Read before Release, which may destroy the object when it drops the last reference.
    const HRESULT status = status_;
    Release();
    return status;
}
