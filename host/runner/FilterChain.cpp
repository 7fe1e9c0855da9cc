/*
 * Builds and runs a chain of print filters loaded from plug-ins. Load makes each filter and opens
 * the input package. It then creates the final writer (buffered device data or a new package) and
 * puts a bounded part queue between each pair of neighbouring filters. Each filter is initialised
 * with a communicator over its tracked reader and its writer, with a page planner inserted where
 * sheet sides leave the chain. Start runs each filter's StartOperation on a thread that reports
 * its result to the job monitor, and Stop, Join and JoinWithin end those threads.
 */
#include "host/runner/FilterChain.h"

#include "host/package/PackageReader.h"
#include "host/runner/JobTicketOverride.h"
#include "host/package/PackageWriter.h"
#include "host/runner/InterFilterCommunicator.h"
#include "host/runner/ManagerControl.h"
#include "host/runner/QueueConsumer.h"
#include "host/runner/QueueProvider.h"

namespace {

// The filter whose code the thread runs, for the messages the filter sends without saying which
// filter it is.
thread_local std::optional<std::size_t> threadFilter;

// Sets the thread's filter for the scope's lifetime. The destructor resets it to none rather than
// to an earlier value, so scopes must not nest.
class CThreadFilterScope {
public:
    explicit CThreadFilterScope(std::size_t filter) { threadFilter = filter; }
    ~CThreadFilterScope() { threadFilter.reset(); }
    CThreadFilterScope(const CThreadFilterScope&) = delete;
    CThreadFilterScope& operator=(const CThreadFilterScope&) = delete;
};

} // namespace

CFilterChain::CFilterChain(std::shared_ptr<CJobMonitor> monitor) : monitor_(std::move(monitor)) {}

std::optional<std::size_t> CFilterChain::FilterOfThisThread() { return threadFilter; }

CFilterChain::~CFilterChain()
{
    // Stop comes first so that a thread blocked in a link or inside its filter is released;
    // joining first could wait forever.
    if (!threads_.empty()) {
        Stop();
        Join();
    }
    // Filters go before the objects they hold and the plug-ins last, by member order; the filters
    // first of all, since their destructors still talk to the links and the writer.
    filters_.clear();
}

bool CFilterChain::Load(const JobRequest& request, std::string* error)
{
    entries_ = request.pipeline.filters;
    if (entries_.empty()) {
        *error = "the pipeline lists no filter";
        return false;
    }
    for (const FilterEntry& entry : entries_) {
        auto plugin = std::make_unique<CFilterPlugin>();
        ComPtr<IPrintPipelineFilter> filter;
        // On failure, *error comes from the plug-in's Load or CreateFilter, and plug-ins already
        // loaded stay in plugins_ until the chain goes.
        if (!plugin->Load(entry, request.pluginDirectory, error) || !plugin->CreateFilter(&filter, error))
            return false;
        plugins_.push_back(std::move(plugin));
        filters_.push_back(std::move(filter));
    }

    PackageError packageError;
    if (FAILED(OpenXpsPackage(request.inputPath, &package_, &packageError))) {
        *error = packageError.Failed() ? packageError.Text() : "cannot open the package";
        return false;
    }

    ComPtr<IUnknown> lastWriter;
    if (entries_.back().output == FilterOutput::kDevice) {
        deviceWriter_ = CDeviceWriteStream::Create(request.outputFd);
        lastWriter = deviceWriter_.Get();
    } else {
        if (FAILED(CreateXpsPackageWriter(request.outputPath, PackageFamilyOf(package_.Get()), &packageWriter_, &packageError))) {
            *error = packageError.Failed() ? packageError.Text() : "cannot create the output package";
            return false;
        }
        trackedWriter_ = CTrackedConsumer::Create(packageWriter_.Get());
        lastWriter = trackedWriter_.Get();
    }

    const std::size_t count = entries_.size();
    // count filters need count - 1 links: link i carries filter i's output to filter i + 1.
    for (std::size_t i = 0; i + 1 < count; ++i)
        links_.push_back(std::make_shared<CPartQueue>(request.linkCapacity));
    // The sheet sides are chosen and ordered where they leave the chain: before the device's
    // filter, or into the package writer.
    const std::size_t planned = entries_.back().output == FilterOutput::kDevice ? count - 1 : count;
    for (std::size_t i = 0; i < count; ++i) {
        ComPtr<IXpsDocumentProvider> source = i == 0 ? package_ : CQueueProvider::Create(links_[i - 1]);
        // Only the first filter reads the package itself, and its job ticket is replaced when the
        // request carries a ticket or options.
        if (i == 0 && (!request.jobTicketXml.empty() || !request.jobOptionsXml.empty()))
            source = OverrideJobTicket(package_.Get(), request.jobTicketXml, request.jobOptionsXml, request.optionDefaultsXml);
        inputs_.push_back(CTrackedProvider::Create(source.Get()));
        ComPtr<IUnknown> writer = i + 1 == count ? lastWriter : ComPtr<IUnknown>(CQueueConsumer::Create(links_[i]).Get());
        if (i + 1 == planned) {
            ComPtr<IXpsDocumentConsumer> consumer;
            // The planner goes in only when the writer answers IXpsDocumentConsumer; otherwise
            // planner_ stays null and PlanFailure reports nothing.
            if (SUCCEEDED(QueryTo(writer.Get(), &consumer))) {
                planner_ = CPagePlanConsumer::Create(consumer.Get(), request.printerName);
                writer = planner_.Get();
            }
        }
        const auto communicator = CInterFilterCommunicator::Create(inputs_[i].Get(), writer.Get());
        const auto control = CManagerControl::Create(monitor_, i);
        // Set on the runner's thread so that messages a filter sends during InitializeFilter are
        // matched to it.
        const CThreadFilterScope scope(i);
        const HRESULT hr = filters_[i]->InitializeFilter(communicator.Get(), request.properties, control.Get());
        if (FAILED(hr)) {
            *error = entries_[i].name + " could not be initialised: " + FormatHresult(hr);
            return false;
        }
    }
    return true;
}

std::uint64_t CFilterChain::PageCount() const { return PackagePageCount(package_.Get()); }

bool CFilterChain::Start(std::string* error)
{
    try {
        for (std::size_t i = 0; i < filters_.size(); ++i) {
            threads_.emplace_back([this, i] {
                const CThreadFilterScope scope(i);
                const HRESULT hr = filters_[i]->StartOperation();
                monitor_->FilterReturned(i, hr);
            });
        }
    } catch (const std::system_error& e) {
        *error = std::string("cannot start the filter threads: ") + e.what();
        return false;
    }
    return true;
}

void CFilterChain::Stop()
{
    // Each filter is asked to shut down first; aborting the links then wakes any filter still
    // waiting to put or take a part.
    for (const auto& filter : filters_)
        filter->ShutdownOperation();
    for (const auto& link : links_)
        link->Abort();
}

void CFilterChain::Join()
{
    for (std::thread& thread : threads_) {
        if (thread.joinable())
            thread.join();
    }
    threads_.clear();
}

bool CFilterChain::JoinWithin(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    JobEvents events = monitor_->Snapshot();
    for (;;) {
        bool running = false;
        // A filter counts as running until the monitor records its return. Waiting on the
        // monitor's change counter wakes the loop on each event, and Join is reached only when
        // none still runs, so it cannot block past the limit.
        for (std::size_t i = 0; i < threads_.size() && i < events.filters.size(); ++i)
            running = running || !events.filters[i].returned;
        if (!running)
            break;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        events = monitor_->WaitForChange(events.changes,
                                         std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now));
    }
    Join();
    return true;
}

PackageError CFilterChain::ReaderError() const { return package_ ? LastPackageError(package_.Get()) : PackageError{}; }

PackageError CFilterChain::WriterError() const
{
    return packageWriter_ ? LastPackageError(packageWriter_.Get()) : PackageError{};
}

std::string CFilterChain::PlanFailure() const
{
    return planner_ ? planner_->Failure() : std::string();
}

// For the device path, the stream's recorded failure is checked before whether it was closed. For
// the package path, the writer's recorded error comes first, then whether the last filter closed
// it, then the result of that close.
std::string CFilterChain::OutputFault() const
{
    if (deviceWriter_) {
        if (!deviceWriter_->Failure().empty())
            return deviceWriter_->Failure();
        if (!deviceWriter_->Closed())
            return entries_.back().name + " did not close its output";
        return {};
    }
    if (const PackageError e = WriterError(); e.Failed())
        return e.Text();
    if (!trackedWriter_ || !trackedWriter_->Closed())
        return entries_.back().name + " did not close its output";
    if (FAILED(trackedWriter_->CloseResult()))
        return "cannot finish the package: " + FormatHresult(trackedWriter_->CloseResult());
    return {};
}
