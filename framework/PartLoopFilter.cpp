/*
 * Runs the filter's job on the StartOperation thread: joins an apartment, connects to the
 * neighbouring filters, prepares the job ticket, then drives the part dispatcher over every part.
 * The default hooks keep the ticket store's job and document tickets current and forward each part
 * to the consumer. When the graphics session failed to start, a pass-through hook set forwards the
 * parts with no ticket work. Once the tickets are ready, the consumer is closed whatever happens.
 * A failure outside a shutdown is traced and sent with RequestShutdown, and MarkFinished runs last
 * on every path.
 */
#include "framework/PartLoopFilter.h"

#include "framework/TraceControl.h"
#include "platform/com/XDException.h"
#include "platform/com/Apartment.h"

namespace {

// Without a graphics session no hook can work: every part passes on untouched.
class CPassThroughHooks final : public IPartHooks {
public:
    explicit CPassThroughHooks(IXpsDocumentConsumer* consumer) : consumer_(consumer) {}
    HRESULT OnXpsDocument(IXpsDocument* document) override { return consumer_->SendXpsDocument(document); }
    HRESULT OnFixedDocumentSequence(IFixedDocumentSequence* sequence) override
    {
        return consumer_->SendFixedDocumentSequence(sequence);
    }
    HRESULT OnFixedDocument(IFixedDocument* document) override { return consumer_->SendFixedDocument(document); }
    HRESULT OnFixedPage(IFixedPage* page) override { return consumer_->SendFixedPage(page); }
    HRESULT OnXpsUnknown(IUnknown* part) override { return consumer_->SendXpsUnknown(part); }

private:
    IXpsDocumentConsumer* consumer_;
};

} // namespace

// gdiplusReady is fixed here from the session's startup status; StartOperation reads it to choose
// between its own hooks and the pass-through hooks.
CPartLoopFilter::CPartLoopFilter() : gdiplusReady(gdiplusSession.StartupStatus() == Gdiplus::Ok ? 1 : 0) {}

CPartLoopFilter::~CPartLoopFilter() = default;

HRESULT CPartLoopFilter::StartOperation()
{
    // The apartment's result is kept apart from hr, so CoUninitialize runs only when this call
    // joined the apartment, even if later steps fail.
    const HRESULT apartment = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HRESULT hr = apartment;
    if (SUCCEEDED(hr))
        hr = GuardResult([&] { return ConnectReaderWriter(); });
    if (SUCCEEDED(hr))
        hr = GuardResult([&] { return PrepareJobTicket(); });
    if (SUCCEEDED(hr)) {
        CPassThroughHooks passThrough(consumer.Get());
        // finished is the stop flag handed to the dispatcher. A set flag ends the loop between
        // parts with success.
        hr = gdiplusReady ? DispatchParts(provider.Get(), finished) : DispatchParts(provider.Get(), finished, passThrough);
        if (SUCCEEDED(hr))
            hr = GuardResult([&] { return OnEndOfParts(); });
        // The next filter learns that nothing more comes, also after a failure; a failed close
        // means the job did not get through.
        const HRESULT closed = consumer ? consumer->CloseSender() : ResultNotAvailable;
        // A close failure replaces hr only when every earlier step succeeded, so the first failure
        // is the one reported.
        if (SUCCEEDED(hr) && FAILED(closed))
            hr = closed;
    }
    if (FAILED(hr)) {
        // If finished is already set here, the job was stopped from outside, and its failures are
        // not reported as errors.
        if (finished)
            hr = S_OK;  // an aborted job reports no error
        else {
            TraceEvent(kTraceFlagError, "the job ends with %s", FormatHresult(hr).c_str());
            RequestShutdown(hr);
        }
    }
    if (SUCCEEDED(apartment))
        CoUninitialize();
    // Runs on every path, after the apartment is left.
    MarkFinished();
    return hr;
}

HRESULT CPartLoopFilter::OnFixedPage(IFixedPage* page)
{
    if (!page)
        return E_POINTER;
    if (!consumer)
        return ResultNotAvailable;
    return consumer->SendFixedPage(page);
}

HRESULT CPartLoopFilter::OnFixedDocument(IFixedDocument* document)
{
    if (!document)
        return E_POINTER;
    if (!consumer)
        return ResultNotAvailable;
    // The ticket is brought up to date before the part goes on, so the pages that follow are
    // handled under this document's ticket. A ticket failure keeps the document from being sent.
    const HRESULT hr = ticketStore.UpdateDocumentTicket(document);
    return FAILED(hr) ? hr : consumer->SendFixedDocument(document);
}

HRESULT CPartLoopFilter::OnFixedDocumentSequence(IFixedDocumentSequence* sequence)
{
    if (!sequence)
        return E_POINTER;
    if (!consumer)
        return ResultNotAvailable;
    // Likewise for the job level: a failed update keeps the sequence from being sent.
    const HRESULT hr = ticketStore.UpdateJobTicket(sequence);
    return FAILED(hr) ? hr : consumer->SendFixedDocumentSequence(sequence);
}

HRESULT CPartLoopFilter::OnXpsDocument(IXpsDocument* document)
{
    if (!document)
        return E_POINTER;
    if (!consumer)
        return ResultNotAvailable;
    return consumer->SendXpsDocument(document);
}

HRESULT CPartLoopFilter::OnXpsUnknown(IUnknown* part)
{
    if (!part)
        return E_POINTER;
    if (!consumer)
        return ResultNotAvailable;
    return consumer->SendXpsUnknown(part);
}

// Does nothing by default. A derived filter can override it to send parts it still holds, because
// it runs before CloseSender.
HRESULT CPartLoopFilter::OnEndOfParts() { return S_OK; }

HRESULT CPartLoopFilter::ConnectReaderWriter()
{
    // StartOperation reports the failure to the pipeline, once.
    const HRESULT hr = RequestReaderWriter(&provider, &consumer);
    // E_NOINTERFACE is traced with its cause and returned as a plain E_FAIL; any other result
    // passes through unchanged.
    if (hr == E_NOINTERFACE) {
        TraceEvent(kTraceFlagError, "the previous or next filter does not exchange XPS parts");
        return E_FAIL;
    }
    return hr;
}
