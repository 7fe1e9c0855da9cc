#include "host/runner/PipelineRunner.h"

#include <cstdio>
#include <optional>

#include "host/runner/FilterChain.h"
#include "host/runner/PartTicketCheck.h"
#include "platform/messages/FilterMessages.h"
#include "platform/spooler/Spooler.h"

namespace {

constexpr std::chrono::milliseconds kProgressInterval(250);

std::string Describe(const JobEvents& events, const CFilterChain& chain, std::size_t filter, HRESULT reason,
                     const std::string& printerName)
{
    // A failed write to the device output is the cause, whatever the last filter made of it.
    const std::string deviceFault = filter + 1 == chain.Size() ? chain.DeviceWriteFailure() : std::string();
    // The filter's own words name the cause better than its code does.
    if (const std::string& told = events.filters[filter].failure; !told.empty())
        return chain.NameOf(filter) + ": " + told + (deviceFault.empty() ? "" : ": " + deviceFault);
    // A filter that had taken the whole job failed on none of its parts (it was closing, say).
    const InputProgress input = chain.InputOf(filter);
    const std::string where = input.reachedEnd        ? " at the end of the job"
                              : input.lastPart.empty() ? ""
                                                       : " on " + input.lastPart;
    // A filter reports only an HRESULT; the printer's refusal of the ticket of the part it failed
    // on tells why.
    std::string why = deviceFault;
    if (why.empty() && !printerName.empty())
        why = PartTicketFault(chain.LastPartOf(filter).Get(), printerName);
    return chain.NameOf(filter) + " failed" + where + ": " + (why.empty() ? FormatHresult(reason) : why);
}

// The first sign that the job cannot go through, as the message for the user; nullopt while all is well.
std::optional<std::string> FindFault(const JobEvents& events, const CFilterChain& chain, const std::string& printerName)
{
    if (events.firstShutdown)
        return Describe(events, chain, events.firstShutdown->filter, events.firstShutdown->reason, printerName);
    for (std::size_t i = 0; i < events.filters.size(); ++i) {
        const FilterState& state = events.filters[i];
        if (!state.returned)
            continue;
        if (FAILED(state.startResult))
            return Describe(events, chain, i, state.startResult, printerName);
        // A filter that ends without taking the whole job (the RIP filter reports no failure of
        // its own) would leave the filters before it waiting and the output short.
        const InputProgress input = chain.InputOf(i);
        if (!input.reachedEnd)
            return chain.NameOf(i) + " stopped before the end of the job" +
                   (input.lastPart.empty() ? "" : ", at " + input.lastPart);
        // The next filter would wait for the end of the parts forever.
        if (!chain.LinkClosed(i))
            return chain.NameOf(i) + " ended without closing its output";
    }
    return std::nullopt;
}

bool AllReturned(const JobEvents& events)
{
    for (const FilterState& state : events.filters) {
        if (!state.returned)
            return false;
    }
    return true;
}

JobOutcome Failed(std::string message)
{
    JobOutcome outcome;
    outcome.status = JobStatus::kFailed;
    outcome.message = std::move(message);
    return outcome;
}

JobOutcome Interrupted(int signal)
{
    JobOutcome outcome;
    outcome.status = JobStatus::kInterrupted;
    outcome.signal = signal;
    outcome.message = "the job was interrupted";
    return outcome;
}

std::string Seconds(std::chrono::milliseconds span)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(span.count()) / 1000.0);
    return text;
}

// The filters still running, by name: "ripfilter", "prepfilter and ripfilter".
std::string StillRunning(const JobEvents& events, const CFilterChain& chain)
{
    std::string names;
    for (std::size_t i = 0; i < events.filters.size(); ++i) {
        if (!events.filters[i].returned)
            names += (names.empty() ? "" : " and ") + chain.NameOf(i);
    }
    return names;
}

JobProgress ProgressOf(const CFilterChain& chain, std::size_t linkCapacity)
{
    JobProgress progress;
    progress.pagesRead = chain.InputOf(0).pages;
    progress.pageCount = chain.PageCount();
    progress.pagesWritten = chain.PagesWritten();
    // A filter that has passed no page on though it took more than a link holds.
    for (std::size_t i = 0; i + 1 < chain.Size() && progress.holder.empty(); ++i)
        if (chain.InputOf(i).pages > linkCapacity && chain.InputOf(i + 1).pages == 0)
            progress.holder = chain.NameOf(i);
    return progress;
}

// While a job runs, the filters' messages come to it: failures are kept to name the cause of a
// failed job, warnings go where the request says.
class CJobMessages {
public:
    CJobMessages(const JobRequest& request, std::shared_ptr<CJobMonitor> monitor, const CFilterChain& chain)
    {
        SetFilterMessageSink([&request, monitor, &chain](const FilterMessage& message) {
            const std::optional<std::size_t> filter = CFilterChain::FilterOfThisThread();
            if (message.kind == FilterMessageKind::kFailure && filter) {
                monitor->FilterFailed(*filter, message.text);
                return;
            }
            if (request.warning)
                request.warning((filter ? chain.NameOf(*filter) : message.filter) + ": " + message.text);
        });
    }
    ~CJobMessages() { SetFilterMessageSink({}); }
    CJobMessages(const CJobMessages&) = delete;
    CJobMessages& operator=(const CJobMessages&) = delete;
};

} // namespace

CPipelineRunner::CPipelineRunner() = default;

CPipelineRunner::~CPipelineRunner()
{
    for (std::unique_ptr<CFilterChain>& chain : leftJobs_) {
        if (!chain->JoinWithin(std::chrono::milliseconds(0)))
            static_cast<void>(chain.release());  // still running: its objects must stay
    }
}

void CPipelineRunner::Interrupt(int signal)
{
    std::lock_guard guard(lock_);
    if (interruptSignal_ == 0)
        interruptSignal_ = signal;
    if (monitor_)
        monitor_->Interrupt(signal);
}

bool CPipelineRunner::ReleaseLeftJobs(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::erase_if(leftJobs_, [&](const std::unique_ptr<CFilterChain>& chain) {
        const auto now = std::chrono::steady_clock::now();
        return chain->JoinWithin(std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline > now ? deadline - now : std::chrono::steady_clock::duration::zero()));
    });
    return leftJobs_.empty();
}

JobOutcome CPipelineRunner::Run(const JobRequest& request, const std::function<void(std::uint64_t)>& progress)
{
    if (!progress)
        return Run(request, std::function<void(const JobProgress&)>());
    return Run(request, [&progress](const JobProgress& now) { progress(now.pagesWritten); });
}

JobOutcome CPipelineRunner::Run(const JobRequest& request, const std::function<void(const JobProgress&)>& progress)
{
    // Each job has a monitor of its own: the filters of a job left behind may still report.
    const auto monitor = std::make_shared<CJobMonitor>();
    monitor->Watch(request.pipeline.filters.size());
    {
        std::lock_guard guard(lock_);
        monitor_ = monitor;
        if (interruptSignal_)
            monitor->Interrupt(interruptSignal_);
    }
    struct MonitorRelease {
        CPipelineRunner* runner;
        ~MonitorRelease()
        {
            std::lock_guard guard(runner->lock_);
            runner->monitor_ = nullptr;
        }
    } const release{this};

    auto chain = std::make_unique<CFilterChain>(monitor);
    const CJobMessages messages(request, monitor, *chain);
    std::string error;
    const bool loaded = chain->Load(request, &error);
    if (const int signal = monitor->Snapshot().interruptSignal)
        return Interrupted(signal);
    if (!loaded)
        return Failed(error);
    if (!chain->Start(&error)) {
        chain->Stop();
        chain->Join();
        return Failed(error);
    }

    std::optional<std::string> fault;
    std::optional<std::chrono::steady_clock::time_point> stoppedAt;
    bool stuck = false;
    JobEvents events;
    for (;;) {
        events = monitor->WaitForChange(events.changes, kProgressInterval);
        if (progress)
            progress(ProgressOf(*chain, request.linkCapacity));
        if (!stoppedAt) {
            if (events.interruptSignal)
                SpoolerSetJobStatus(request.jobId, JOB_STATUS_DELETING);
            else
                fault = FindFault(events, *chain, request.printerName);
            if (events.interruptSignal || fault) {
                stoppedAt = std::chrono::steady_clock::now();
                chain->Stop();
            }
        }
        if (AllReturned(events))
            break;
        if (stoppedAt && std::chrono::steady_clock::now() - *stoppedAt >= request.stopGrace) {
            stuck = true;
            break;
        }
    }
    if (stuck) {
        // Joining would wait for good. The job fails by the stuck filter's name, and its objects
        // stay (with the plug-ins) until the filter returns, if it ever does.
        std::string message = StillRunning(events, *chain) + " did not stop within " + Seconds(request.stopGrace) +
                              " s of the end of the job";
        if (fault)
            message += ", which ended because " + *fault;
        leftJobs_.push_back(std::move(chain));
        JobOutcome outcome = events.interruptSignal ? Interrupted(events.interruptSignal) : Failed({});
        outcome.message = std::move(message);
        outcome.filterLeftRunning = true;
        return outcome;
    }
    chain->Join();
    events = monitor->Snapshot();

    if (events.interruptSignal)
        return Interrupted(events.interruptSignal);
    // The package reader's account names the part at fault; the filters only pass its result on.
    if (const PackageError e = chain->ReaderError(); e.Failed())
        return Failed(e.Text());
    if (const PackageError e = chain->WriterError(); e.Failed())
        return Failed(e.Text());
    // The finisher fails when its pages cannot come out as asked; the planner tells why.
    if (std::string planFailure = chain->PlanFailure(); !planFailure.empty())
        return Failed(std::move(planFailure));
    if (fault)
        return Failed(*fault);
    for (std::size_t i = 0; i < events.filters.size(); ++i) {
        if (!events.filters[i].finished)
            return Failed(chain->NameOf(i) + " did not report that it finished");
    }
    if (std::string outputFault = chain->OutputFault(); !outputFault.empty())
        return Failed(std::move(outputFault));

    JobOutcome outcome;
    outcome.status = JobStatus::kDone;
    outcome.pages = chain->PagesWritten();
    return outcome;
}
