#pragma once
// Runs one job through a chain of filter plug-ins: loads them, links them with bounded queues
// (the package reader before the first, the package writer or the device data file after the
// last), runs each StartOperation on a thread of its own, ends the job on a filter's shutdown
// request or a user's interrupt, and tells whether the job went through.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/runner/JobMonitor.h"
#include "host/runner/PipelineConfig.h"
#include "platform/pipeline/PipelineFilter.h"

struct JobRequest {
    PipelineConfig pipeline;      // the filters to run, in order
    std::string pluginDirectory;  // where their libraries are
    std::string inputPath;        // the XPS package of the job
    // A PrintTicket put over the package's own job ticket (--job-ticket); empty: none.
    std::string jobTicketXml;
    // Job options by name as a ticket delta (host/options/JobOptions.h), put over the job ticket
    // after jobTicketXml, member by member; empty: none. Properties it names that the job ticket
    // lacks start from optionDefaultsXml (the user's ticket).
    std::string jobOptionsXml;
    std::string optionDefaultsXml;
    // Where the output goes: the package writer writes the file at outputPath; device data is
    // written to outputFd.
    std::string outputPath;
    int outputFd = -1;
    std::uint32_t jobId = 1;      // the spooler's job, marked as deleting on an interrupt
    std::string printerName;      // the job's printer: judges a part's ticket when a filter fails on it
    IPrintPipelinePropertyBag* properties = nullptr;
    std::size_t linkCapacity = 16;  // parts a link holds before its sender waits
    // How long the filters have to return once the job was ended (a failure, an interrupt). A
    // filter stuck past it, in a converter say, fails the job by name and is left behind.
    std::chrono::milliseconds stopGrace{kDefaultStopGrace};
    // Where the filters' warnings go, one line each led by the filter's name; none: nowhere.
    std::function<void(const std::string&)> warning;

    static constexpr std::chrono::milliseconds kDefaultStopGrace{5000};
};

// How far a running job is.
struct JobProgress {
    std::uint64_t pagesRead = 0;     // pages the first filter took from the package
    std::uint64_t pageCount = 0;     // the package's pages; 0 when not known
    std::uint64_t pagesWritten = 0;  // pages the last filter took (sheet sides once laid out)
    // The filter that holds pages back (a booklet is ordered once all its pages are in): it took
    // more pages than a link holds and the next filter has none yet; empty when none.
    std::string holder;
};

enum class JobStatus { kDone, kFailed, kInterrupted };

struct JobOutcome {
    JobStatus status = JobStatus::kFailed;
    int signal = 0;               // the interrupting signal
    std::string message;          // one line naming the part or filter at fault; empty when done
    std::uint64_t pages = 0;      // pages the last filter took
    // A filter did not stop and still runs plug-in code: the process cannot end tidily, since
    // its exit would destroy what that code still uses.
    bool filterLeftRunning = false;
};

class CFilterChain;

class CPipelineRunner {
public:
    CPipelineRunner();
    // Lets go of the jobs left behind whose filters have returned since; the others stay loaded
    // for good, since unloading them would pull the code from under a running filter.
    ~CPipelineRunner();
    CPipelineRunner(const CPipelineRunner&) = delete;
    CPipelineRunner& operator=(const CPipelineRunner&) = delete;

    // Runs the job to its end. progress is called now and then from the calling thread with
    // the pages the last filter has taken so far. The filters' messages come to this job while it
    // runs (one job at a time in a process).
    JobOutcome Run(const JobRequest& request, const std::function<void(std::uint64_t)>& progress = {});
    // The same, progress telling pages read of the package's, written, and a filter holding them.
    JobOutcome Run(const JobRequest& request, const std::function<void(const JobProgress&)>& progress);
    // Ends the running (or next) job as interrupted; safe from any thread.
    void Interrupt(int signal);
    // Waits up to limit for the filters of the jobs left behind to return, then lets those jobs
    // go; true when none is left.
    bool ReleaseLeftJobs(std::chrono::milliseconds limit);

private:
    std::mutex lock_;
    int interruptSignal_ = 0;                // guarded by lock_
    std::shared_ptr<CJobMonitor> monitor_;   // the running job's; guarded by lock_
    // Jobs whose filters did not stop: their objects stay until those filters return.
    std::vector<std::unique_ptr<CFilterChain>> leftJobs_;
};
