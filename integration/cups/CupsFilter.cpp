#include "integration/cups/CupsFilter.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "host/cli/PrintCommand.h"
#include "host/cli/SignalWatcher.h"
#include "host/runner/JobDescription.h"
#include "host/runner/PipelineRunner.h"
#include "host/runner/PrinterSetup.h"
#include "integration/cups/CupsFilterArguments.h"
#include "integration/cups/CupsJobOptions.h"
#include "integration/cups/JobSpool.h"
#include "integration/cups/PpdSettings.h"
#include "platform/printticket/PrinterRegistry.h"
#include "platform/spooler/Spooler.h"
#include "xpschain/BuildInfo.h"
#include "xpschain/CupsPaths.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;

// CUPS reads one message per line: a text of several lines would lose all but its first.
void Message(const char* kind, std::string text)
{
    for (char& c : text) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    std::fprintf(stderr, "%s: %s\n", kind, text.c_str());
    std::fflush(stderr);
}

int Fail(const std::string& text)
{
    Message("ERROR", text);
    return kExitFailed;
}

bool ReadText(const std::string& path, std::string* text)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    *text = content.str();
    return file.good() || file.eof();
}

// The time the job was handed in: CUPS gives it as the option time-at-creation, and keeps the
// job's file from then on. 0 (now) when neither tells.
std::int64_t SubmissionTime(const CupsFilterArguments& job)
{
    for (const auto& [name, value] : job.options) {
        char* end = nullptr;
        const long long seconds = name == "time-at-creation" ? std::strtoll(value.c_str(), &end, 10) : 0;
        if (seconds > 0 && end && *end == '\0')
            return seconds;
    }
    struct stat info {};
    if (!job.file.empty() && stat(job.file.c_str(), &info) == 0)
        return static_cast<std::int64_t>(info.st_mtime);
    return 0;
}

// The job's settings by name, through the same mapping as xpschain print --option: the job ticket
// delta in *ticketXml (empty without options). False with *error naming the option at fault.
bool JobOptionsTicket(const PpdSettings& ppd, const CupsFilterArguments& job, const std::string& printerName,
                      std::string* ticketXml, std::string* error)
{
    const auto printer = printschema::CPrinterRegistry::Instance().Find(printerName);
    if (!printer) {
        *error = "the printer '" + printerName + "' is not known";
        return false;
    }
    CupsJobOptions selected = SelectCupsJobOptions(ppd.defaults, job.options, *printer);
    std::string ignored;
    for (const std::string& name : selected.ignored)
        ignored += (ignored.empty() ? "" : " ") + name;
    if (!ignored.empty())
        Message("DEBUG", "options that are no job settings: " + ignored);
    // CUPS gives the copies apart from the options; the device makes them from the device mode.
    if (job.copies > 1)
        selected.options.push_back({"copies", std::to_string(job.copies)});
    return selected.options.empty() || joboptions::JobOptionsToTicket(selected.options, *printer, ticketXml, error);
}

} // namespace

int RunCupsFilter(const std::vector<std::string>& argv)
{
    CupsFilterArguments job;
    std::string error;
    if (!ParseCupsFilterArguments(argv, &job, &error))
        return Fail(error);

    PpdSettings ppd;
    if (const char* ppdPath = std::getenv("PPD"); ppdPath && *ppdPath) {
        std::string text;
        if (!ReadText(ppdPath, &text))
            return Fail(std::string("cannot read the queue's PPD ") + ppdPath);
        ppd = ReadPpdSettings(text);
    }

    const std::string directory = ProgramDirectory();
    JobDescription description;
    const std::string printers = directory + "/" XPSCHAIN_EXAMPLES_DIR_FROM_FILTER "/printers";
    if (!ResolvePrinter(ppd.printer, printers, &description.printerName, &error) ||
        !ResolveUserTicket(description.printerName, {}, &description.userTicketXml, &error))
        return Fail(error);
    JobRequest request;
    if (!JobOptionsTicket(ppd, job, description.printerName, &request.jobOptionsXml, &error))
        return Fail(error);
    request.optionDefaultsXml = description.userTicketXml;

    CJobSpool spool;
    if (job.file.empty() && !spool.Take(STDIN_FILENO, &error))
        return Fail(error);
    const std::string input = job.file.empty() ? spool.Path() : job.file;

    description.jobId = job.jobId;
    description.documentName = job.title;
    description.userName = job.user;
    description.submittedUnixSeconds = SubmissionTime(job);
    description.driverDirectory = directory + "/driver";
    request.pipeline = DefaultPipelineConfig();
    description.pipelineProperties = request.pipeline.properties;
    const ComPtr<CPropertyBag> properties = CPropertyBag::Create();
    if (FAILED(FillPropertyBag(description, properties.Get(), &error)))
        return Fail(error);
    PublishJob(description);

    request.pluginDirectory = directory;
    request.inputPath = input;
    request.outputFd = STDOUT_FILENO;
    request.jobId = description.jobId;
    request.printerName = description.printerName;
    request.properties = properties.Get();
    request.warning = [](const std::string& line) { Message("WARNING", line); };

    CPipelineRunner runner;
    CSignalWatcher watcher;
    // CUPS sends SIGTERM when the job is cancelled: the chain stops at once, whatever page it is on.
    if (!watcher.Start([&runner](int signal, int) { runner.Interrupt(signal); }))
        CSignalWatcher::Unblock();
    Message("INFO", "Printing " + job.title);
    // Each sheet side the RIP filter took, with the copies the device makes of it.
    std::uint64_t accounted = 0;
    auto account = [&accounted, copies = job.copies](std::uint64_t pages) {
        for (; accounted < pages; ++accounted)
            std::fprintf(stderr, "PAGE: %llu %u\n", static_cast<unsigned long long>(accounted + 1), copies);
        std::fflush(stderr);
    };
    const JobOutcome outcome = runner.Run(request, account);
    watcher.Stop();
    SpoolerRemoveJob(description.jobId);

    if (outcome.status == JobStatus::kDone) {
        account(outcome.pages);
        std::fprintf(stderr, "ATTR: job-impressions=%llu\n", static_cast<unsigned long long>(outcome.pages));
        Message("INFO", "Printed " + std::to_string(outcome.pages) + (outcome.pages == 1 ? " sheet side" : " sheet sides"));
    } else if (outcome.status == JobStatus::kInterrupted) {
        Message("INFO", "The job was cancelled");
    } else {
        // The job's file is CUPS's spool file: the message names the part at fault, not the file.
        std::string message = outcome.message;
        if (message.rfind(input + ": ", 0) == 0)
            message.erase(0, input.size() + 2);
        Fail(message);
    }
    std::fflush(stderr);
    // A filter stuck in plug-in code would find the objects it uses destroyed by an orderly exit.
    if (outcome.filterLeftRunning)
        _exit(kExitFailed);
    return outcome.status == JobStatus::kDone ? kExitDone : kExitFailed;
}
