// A plug-in for the runner's tests: one library whose class identifiers choose how its filter
// behaves, so that the runner meets filters that pass parts on, fail, or stop early.
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/com/ComBase.h"
#include "platform/com/ComPtr.h"
#include "platform/messages/FilterMessages.h"
#include "platform/pipeline/PipelineFilter.h"
#include "tests/runner/TestFilterClasses.h"

namespace {

// Filters that hang wait here until the test lets them go.
std::mutex hangLock;
std::condition_variable hangReleased;
// Set once and never cleared, so after ReleaseHungTestFilters every later hang-behaviour filter in
// this process runs straight through without waiting.
bool released = false;

// Blocks the calling thread until released is true; the predicate form returns at once if the
// release already happened and ignores spurious wakeups.
void WaitUntilReleased()
{
    std::unique_lock guard(hangLock);
    hangReleased.wait(guard, [] { return released; });
}

// Each object's behaviour is fixed at construction, and StartOperation branches on it while moving
// parts from the reader to the writer.
class CTestFilter final : public CComBase<IPrintPipelineFilter> {
public:
    explicit CTestFilter(TestFilterBehaviour behaviour) : behaviour_(behaviour) {}

    // Holds references to the communicator and control for StartOperation, which dereferences
    // both, so this must come first; the property bag is ignored.
    HRESULT InitializeFilter(IInterFilterCommunicator* communicator, IPrintPipelinePropertyBag*,
                             IPrintPipelineManagerControl* control) override
    {
        communicator_ = communicator;
        control_ = control;
        return S_OK;
    }

    // Reports FilterFinished at most once; a running part loop sees finished_ and stops after its
    // current part, but a hanging filter waits before the loop and never sees it.
    HRESULT ShutdownOperation() override
    {
        Finish();
        return S_OK;
    }

    HRESULT StartOperation() override
    {
        // Like a filter stuck in a converter: nothing it is told reaches it.
        if (behaviour_ == TestFilterBehaviour::kHangUntilReleased)
            WaitUntilReleased();
        // The writer is asked for only after the reader succeeded.
        ComPtr<IXpsDocumentProvider> reader;
        ComPtr<IXpsDocumentConsumer> writer;
        HRESULT hr = communicator_->RequestReader(reader.PutVoid());
        if (SUCCEEDED(hr))
            hr = communicator_->RequestWriter(writer.PutVoid());
        // Ends on a failed call, on a null part (the provider's end), or once finished_ is set.
        while (SUCCEEDED(hr) && !finished_) {
            ComPtr<IUnknown> part;
            hr = reader->GetXpsPart(part.Put());
            if (FAILED(hr) || !part)
                break;
            ComPtr<IFixedPage> page;
            // Only fixed pages trigger the first-page behaviours; every other part goes straight
            // to SendXpsUnknown.
            if (SUCCEEDED(QueryTo(part.Get(), &page))) {
                // warned_ limits the warning to the first page; later pages pass on silently.
                if (behaviour_ == TestFilterBehaviour::kWarnAtFirstPage && !warned_) {
                    ReportFilterWarning("testfilter", "the first page\nlooks odd");
                    warned_ = true;
                }
                // Reports the reason first, then falls into the shutdown branch below, so both
                // failing behaviours request E_INVALIDARG.
                if (behaviour_ == TestFilterBehaviour::kExplainFailureAtFirstPage)
                    ReportFilterFailure("testfilter", "the first page is not welcome");
                if (behaviour_ == TestFilterBehaviour::kFailAtFirstPage ||
                    behaviour_ == TestFilterBehaviour::kExplainFailureAtFirstPage) {
                    control_->RequestShutdown(E_INVALIDARG, nullptr);
                    // A failed hr keeps the sender from being closed after the loop.
                    hr = E_INVALIDARG;
                    break;
                }
                // Like a filter that reports nothing: it just ends, the rest of the job untaken.
                if (behaviour_ == TestFilterBehaviour::kQuitAtFirstPage)
                    break;
            }
            // A failed send ends the loop and also skips the close.
            hr = writer->SendXpsUnknown(part.Get());
        }
        // FailAtTheEnd requests shutdown instead of closing; QuitAtFirstPage and NeverClose leave
        // the sender open; any other behaviour closes it, but only when no step failed.
        if (SUCCEEDED(hr) && behaviour_ == TestFilterBehaviour::kFailAtTheEnd)
            control_->RequestShutdown(E_FAIL, nullptr);
        else if (SUCCEEDED(hr) && behaviour_ != TestFilterBehaviour::kQuitAtFirstPage &&
                 behaviour_ != TestFilterBehaviour::kNeverClose)
            writer->CloseSender();
        // Always returns S_OK: failure reaches the pipeline only through RequestShutdown, and
        // FilterFinished still follows it.
        Finish();
        return S_OK;
    }

private:
    void Finish()
    {
        // exchange lets only the first caller, from ShutdownOperation or the end of
        // StartOperation, report FilterFinished.
        if (!finished_.exchange(true))
            control_->FilterFinished();
    }

    const TestFilterBehaviour behaviour_;
    ComPtr<IInterFilterCommunicator> communicator_;
    ComPtr<IPrintPipelineManagerControl> control_;
    // Read in the part loop and set by Finish, which ShutdownOperation can call while that loop
    // runs.
    std::atomic<bool> finished_{false};
    bool warned_ = false;
};

} // namespace

// Finds classId in kTestFilterClasses and makes a filter with that behaviour; the ComPtr drops its
// own reference on return, so the caller ends up holding the only one.
extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID classId, REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    for (const TestFilterClass& c : kTestFilterClasses) {
        if (c.classId == classId) {
            ComPtr<CTestFilter> filter;
            filter.Attach(new CTestFilter(c.behaviour));
            return filter->QueryInterface(iid, out);
        }
    }
    // Any identifier not in the table.
    return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" __attribute__((visibility("default"))) void ReleaseHungTestFilters()
{
    // released changes under the lock before the notify, so a waiter cannot check it and miss the
    // wakeup.
    std::lock_guard guard(hangLock);
    released = true;
    hangReleased.notify_all();
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow()
{
    // S_OK only when no COM object of this module is alive.
    return ModuleLiveObjectCount() == 0 ? S_OK : S_FALSE;
}
