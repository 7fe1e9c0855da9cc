// Manual duplex: the channel to the user's desktop and the request that starts the manual-duplex
// program with the job's file list.
#include "rip/RipFilter.h"

#include "framework/TraceControl.h"
#include "rip/AsyncUiCallback.h"
#include "rip/AsyncUiDataObject.h"
#include "rip/ManualDuplexRequest.h"

// Without a class factory no channel is opened and the job goes on; a later
// SendManualDuplexRequest then fails with E_POINTER because asyncChannel stays null.
HRESULT CRipFilter::OpenAsyncUiChannel()
{
    if (!classFactory)
        return S_OK;
    ComPtr<CAsyncUiCallback> callback;
    // Attach takes over the new object's first reference, so the callback is released when this
    // function returns unless the channel holds its own.
    callback.Attach(new CAsyncUiCallback());
    HRESULT hr = classFactory->GetPrintClassObject(printerName.c_str(), IPrintAsyncNotify::kIid, asyncNotify.PutVoid());
    // A success that leaves the out pointer null counts as a failure, so later code can call
    // through asyncNotify and asyncChannel without checking them again.
    if (SUCCEEDED(hr) && !asyncNotify)
        hr = E_POINTER;
    if (SUCCEEDED(hr))
        hr = asyncNotify->CreatePrintAsyncNotifyChannel(jobId, kManualDuplexNotificationType, kPerUser, kBiDirectional,
                                                        callback.Get(), asyncChannel.Put());
    if (SUCCEEDED(hr) && !asyncChannel)
        hr = E_POINTER;
    if (FAILED(hr))
        TraceEvent(kTraceFlagError, "no channel to the user's desktop: %s", FormatHresult(hr).c_str());
    return hr;
}

HRESULT CRipFilter::SendManualDuplexRequest(const std::string& fileListPath)
{
    std::u16string program;
    // No property bag, a missing property or a value that is not a BSTR leaves program empty, and
    // IsPlainProgramName decides on that.
    if (CVariant value;
        propertyBag && propertyBag->GetProperty("VxmdFileName64", &value) == S_OK && value.vt == VT_BSTR)
        program = Utf8ToUtf16(BstrToUtf8(value.bstrVal));
    if (!IsPlainProgramName(program)) {
        failureReason = "the manual-duplex program (VxmdFileName64) must be the name of a file beside the RIP filter";
        return E_INVALIDARG;
    }
    std::u16string argument, request;
    // The argument text is built first and then wrapped into the request text; if either does not
    // fit, the result is ERROR_FILENAME_EXCED_RANGE.
    if (!ManualDuplexArgumentText(program, Utf8ToUtf16(fileListPath), &argument) ||
        !ManualDuplexRequestText(argument, &request)) {
        failureReason = "the manual-duplex request for " + fileListPath + " is too long";
        return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    }
    // The channel is checked only after the texts, so a bad program name or an overlong path is
    // reported even when there is no channel.
    if (!asyncChannel) {
        failureReason = "the manual-duplex request has no way to the user's desktop";
        return E_POINTER;
    }
    const ComPtr<CAsyncUiDataObject> data = CAsyncUiDataObject::Create(request);
    const HRESULT hr = asyncChannel->SendNotification(data.Get());
    if (FAILED(hr))
        failureReason = "the user's desktop refused the manual-duplex request";
    return hr;
}

HRESULT CRipFilter::FinishManualDuplex()
{
    // A failure of the file list comes first: its text replaces failureReason and no request is
    // sent.
    HRESULT hr = fileList.Failure();
    if (FAILED(hr)) {
        failureReason = fileList.FailureText();
    } else if (!fileList.Empty() && SUCCEEDED(writeFailure) && !finished) {
        hr = SendManualDuplexRequest(fileList.Path());
        if (SUCCEEDED(hr)) {
            // After HandOver the files belong to the manual-duplex program, so the early return
            // skips Discard.
            fileList.HandOver();
            return hr;
        }
    }
    // A job that did not go through, or whose request failed, prints no back sides.
    fileList.Discard();
    return hr;
}
