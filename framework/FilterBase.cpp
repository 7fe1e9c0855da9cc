/*
 * Gives every filter its pipeline lifecycle. InitializeFilter keeps the pipeline's objects and
 * reads the printer name, class factory and job id. PrepareJobTicket opens the ticket store from
 * the user's ticket through the property bag kept there. MarkFinished makes sure FilterFinished
 * goes out at most once, whether from ShutdownOperation or the destructor.
 */
#include "framework/FilterBase.h"

#include "framework/TraceControl.h"
#include "platform/com/Variant.h"
#include "platform/printticket/PrintTicketProvider.h"

CFilterBase::CFilterBase() : privateNamespace(kPrivateKeywordNamespace) {}

CFilterBase::~CFilterBase() { MarkFinished(); }

void CFilterBase::MarkFinished()
{
    // exchange returns the old value, so only the call that turns 0 into 1 sends FilterFinished.
    if (finished.exchange(1) == 0 && managerControl)
        managerControl->FilterFinished();
}

void CFilterBase::RequestShutdown(HRESULT reason)
{
    if (managerControl)
        managerControl->RequestShutdown(reason, nullptr);
}

HRESULT CFilterBase::InitializeFilter(IInterFilterCommunicator* communicatorIn, IPrintPipelinePropertyBag* propertyBagIn,
                                      IPrintPipelineManagerControl* managerControlIn)
{
    // Members are left unchanged, and the shutdown request reaches only a manager control kept by
    // an earlier call.
    if (!communicatorIn || !propertyBagIn || !managerControlIn) {
        RequestShutdown(E_POINTER);
        return E_POINTER;
    }
    communicator = communicatorIn;
    propertyBag = propertyBagIn;
    managerControl = managerControlIn;

    CVariant factory;
    // The class factory is optional: if it is missing or not an object, it stays as it was.
    if (SUCCEEDED(propertyBag->GetProperty("PrintClassFactory", &factory)) && factory.vt == VT_UNKNOWN)
        QueryTo(factory.punkVal, &classFactory);

    CVariant name;
    HRESULT hr = propertyBag->GetProperty("PrinterName", &name);
    // A printer name that is not a string gives E_INVALIDARG; the objects stay kept and the job id
    // is still read.
    if (SUCCEEDED(hr)) {
        if (name.vt == VT_BSTR)
            printerName = BstrToUtf8(name.bstrVal);
        else
            hr = E_INVALIDARG;
    }

    CVariant job;
    // Both types are read through ulVal, so an I4 of -1 becomes 4294967295.
    if (SUCCEEDED(propertyBag->GetProperty("PrintJobId", &job)) && (job.vt == VT_I4 || job.vt == VT_UI4))
        jobId = job.ulVal;

    // `finished` is left alone: a filter told once that it finished stays finished, also when the
    // pipeline initialises it again, so that FilterFinished goes out exactly once.
    if (FAILED(hr))
        TraceEvent(kTraceFlagError, "the pipeline gave no printer name: %s", FormatHresult(hr).c_str());
    return hr;
}

HRESULT CFilterBase::ShutdownOperation()
{
    if (finished == 0 && managerControl)
        MarkFinished();
    return S_OK;
}

HRESULT CFilterBase::PrepareJobTicket()
{
    if (!propertyBag)
        return ResultNotAvailable;
    CVariant factoryValue;
    HRESULT hr = propertyBag->GetProperty("PerUserPrintTicket", &factoryValue);
    CVariant name;
    if (SUCCEEDED(hr))
        hr = propertyBag->GetProperty("PrinterName", &name);
    if (FAILED(hr)) {
        TraceEvent(kTraceFlagError, "no user print ticket or printer name: %s", FormatHresult(hr).c_str());
        return hr;
    }
    // Both values must have the expected types before the stream is asked for.
    if (factoryValue.vt != VT_UNKNOWN || name.vt != VT_BSTR)
        return E_INVALIDARG;

    ComPtr<IPrintReadStreamFactory> factory;
    hr = QueryTo(factoryValue.punkVal, &factory);
    ComPtr<IPrintReadStream> stream;
    if (SUCCEEDED(hr))
        hr = factory->GetStream(stream.Put());
    if (SUCCEEDED(hr))
        hr = ticketStore.Initialize(stream.Get(), BstrToUtf8(name.bstrVal));
    if (FAILED(hr))
        TraceEvent(kTraceFlagError, "the user print ticket could not be loaded: %s", FormatHresult(hr).c_str());
    return hr;
}
