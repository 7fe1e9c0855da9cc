#include "integration/cups/CupsFilter.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/render/ContainedRenderer.h"
#include "host/render/RenderReport.h"
#include "host/runner/JobDescription.h"
#include "host/runner/PipelineRunner.h"
#include "host/runner/PrinterSetup.h"
#include "host/runner/ProgramPaths.h"
#include "host/runner/SignalWatcher.h"
#include "integration/cups/CupsFilterArguments.h"
#include "integration/cups/CupsJobOptions.h"
#include "integration/cups/CupsOutput.h"
#include "integration/cups/JobSpool.h"
#include "integration/cups/PpdPrinter.h"
#include "integration/cups/PpdSettings.h"
#include "integration/cups/QueueDefaults.h"
#include "platform/printticket/PrinterRegistry.h"
#include "platform/spooler/Spooler.h"
#include "xpschain/BuildInfo.h"
#include "xpschain/CupsPaths.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
// A message quotes what it was given (an option's value, a part's name): a longer text is cut, so
// that one line stays readable in the job's state and CUPS's log.
constexpr std::size_t kMessageLimit = 400;

// CUPS reads one message per line: a text of several lines would lose all but its first.
void Message(const char* kind, std::string text)
{
    for (char& c : text) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    if (text.size() > kMessageLimit) {
        std::size_t cut = kMessageLimit;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;  // not inside a UTF-8 character
        text = text.substr(0, cut) + "... (" + std::to_string(text.size()) + " bytes)";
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

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Which of its outputs CUPS asked for: the name it ran the filter by (CUPS gives the queue's name as
// argv[0]; the kernel keeps the name the program was started by, links included).
CupsOutput RequestedOutput()
{
    const char* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    return started && BaseName(started) == XPSCHAIN_CUPS_PDF_FILTER ? CupsOutput::kPdf : CupsOutput::kDevice;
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
bool JobOptionsTicket(const PpdSettings& ppd, const CupsOptionList& queueDefaults, const CupsOptionList& own,
                      unsigned copiesInChain, const std::string& printerName, std::string* ticketXml, std::string* error)
{
    const auto printer = printschema::CPrinterRegistry::Instance().Find(printerName);
    if (!printer) {
        *error = "the printer '" + printerName + "' is not known";
        return false;
    }
    CupsJobOptions selected = SelectCupsJobOptions(ppd.defaults, queueDefaults, own, *printer);
    std::string ignored;
    for (const std::string& name : selected.ignored)
        ignored += (ignored.empty() ? "" : " ") + name;
    if (!ignored.empty())
        Message("DEBUG", "options that are no job settings: " + ignored);
    // CUPS gives the copies apart from the options: the device makes them from the device mode, a
    // PDF holds them unless a later filter makes them.
    if (copiesInChain > 1)
        selected.options.push_back({"copies", std::to_string(copiesInChain)});
    return selected.options.empty() || joboptions::JobOptionsToTicket(selected.options, *printer, ticketXml, error);
}

} // namespace

int RunCupsFilter(const std::vector<std::string>& argv)
{
    CupsFilterArguments job;
    std::string error;
    if (!ParseCupsFilterArguments(argv, &job, &error))
        return Fail(error);

    // CUPS sends SIGTERM when the job is cancelled: reading the job, or running the chain, ends at once.
    const std::string directory = ProgramDirectory();
    CPipelineRunner runner;
    CContainedRenderer renderer(directory + "/" + kRenderProgram);
    int cancelPipe[2] = {-1, -1};
    if (pipe2(cancelPipe, O_CLOEXEC) != 0)
        return Fail(std::string("cannot make a pipe: ") + std::strerror(errno));
    CSignalWatcher watcher;
    const bool watching = watcher.Start([&runner, &renderer, &cancelPipe](int signal, int) {
        runner.Interrupt(signal);
        renderer.Interrupt();
        const char byte = 1;
        (void)!write(cancelPipe[1], &byte, 1);
    });

    const CupsOutput output = RequestedOutput();
    const char* ppdPath = std::getenv("PPD");
    const char* queue = std::getenv("PRINTER");
    PpdSettings ppd;
    if (ppdPath && *ppdPath) {
        std::string text;
        if (!ReadText(ppdPath, &text))
            return Fail(std::string("cannot read the queue's PPD ") + ppdPath);
        ppd = ReadPpdSettings(text);
    }

    JobDescription description;
    if (output == CupsOutput::kPdf && ppdPath && *ppdPath) {
        // Another printer's queue: the chain lays out for the printer its PPD describes.
        const auto printer = PrinterFromPpd(ppdPath, std::string("CUPS queue ") + (queue ? queue : job.printer), &error);
        if (!printer)
            return Fail(error);
        printschema::CPrinterRegistry::Instance().Register(printer);
        description.printerName = printer->name;
    } else {
        const std::string printers = directory + "/" XPSCHAIN_EXAMPLES_DIR_FROM_FILTER "/printers";
        if (!ResolvePrinter(ppd.printer, printers, &description.printerName, &error))
            return Fail(error);
    }
    if (!ResolveUserTicket(description.printerName, {}, &description.userTicketXml, &error))
        return Fail(error);

    // CUPS puts the queue's defaults among the job's options; a default must not hold against what
    // the job itself asks for.
    CupsOptionList queueDefaults, own;
    SeparateQueueDefaults(job.options, queue ? QueueDefaultOptions(queue) : CupsOptionList(), &queueDefaults, &own);
    JobRequest request;
    const CupsOutputPlan plan = PlanCupsOutput(output, job, own, ppdPath ? ppdPath : "");
    if (!JobOptionsTicket(ppd, queueDefaults, own, plan.copiesMadeLater ? 1 : job.copies, description.printerName,
                          &request.jobOptionsXml, &error))
        return Fail(error);
    request.optionDefaultsXml = description.userTicketXml;
    // A WARNING line becomes the job's state message, not only a line of CUPS's log.
    if (!plan.sidesWarning.empty())
        Message("WARNING", plan.sidesWarning);

    CJobSpool spool;
    if (job.file.empty() && !spool.Take(STDIN_FILENO, watching ? cancelPipe[0] : -1, &error)) {
        if (spool.Cancelled()) {
            Message("INFO", "The job was cancelled");
            return kExitFailed;
        }
        return Fail(error);
    }
    const std::string input = job.file.empty() ? spool.Path() : job.file;

    description.jobId = job.jobId;
    description.documentName = job.title;
    description.userName = job.user;
    description.submittedUnixSeconds = SubmissionTime(job);
    description.driverDirectory = directory + "/driver";
    request.pipeline = DefaultPipelineConfig();
    description.pipelineProperties = request.pipeline.properties;
    std::string watermarks = ppd.watermarkFolder;
    if (watermarks.empty())
        watermarks = directory + "/" XPSCHAIN_WATERMARKS_DIR_FROM_FILTER;
    description.extraProperties.emplace_back("WatermarkFolder", watermarks);
    const ComPtr<CPropertyBag> properties = CPropertyBag::Create();
    if (FAILED(FillPropertyBag(description, properties.Get(), &error)))
        return Fail(error);
    PublishJob(description);
    const JobPrinterHandle printerHandle = OpenJobPrinter(description, properties.Get());

    request.pluginDirectory = directory;
    request.inputPath = input;
    request.outputFd = STDOUT_FILENO;
    request.jobId = description.jobId;
    request.printerName = description.printerName;
    request.properties = properties.Get();
    request.warning = [](const std::string& line) { Message("WARNING", line); };

    if (!watching)
        CSignalWatcher::Unblock();
    Message("INFO", "Printing " + job.title);
    // Each sheet side written, with the copies the device makes of it (a PDF's are pages of their own).
    std::uint64_t accounted = 0;
    auto account = [&accounted, copies = output == CupsOutput::kDevice ? job.copies : 1u](std::uint64_t pages) {
        for (; accounted < pages; ++accounted)
            std::fprintf(stderr, "PAGE: %llu %u\n", static_cast<unsigned long long>(accounted + 1), copies);
        std::fflush(stderr);
    };
    const JobOutcome outcome = RunCupsOutput(runner, renderer, request, plan, description.userTicketXml, account);
    watcher.Stop();
    SpoolerRemoveJob(description.jobId);

    if (outcome.status == JobStatus::kDone) {
        account(outcome.pages);
        std::fprintf(stderr, "ATTR: job-impressions=%llu\n", static_cast<unsigned long long>(outcome.pages));
        Message("INFO", "Printed " + std::to_string(outcome.pages) + (outcome.pages == 1 ? " sheet side" : " sheet sides"));
    } else if (outcome.status == JobStatus::kInterrupted) {
        Message("INFO", "The job was cancelled");
    } else {
        // The job's file is CUPS's spool file: the message names the job by its title instead.
        std::string message = outcome.message;
        for (std::size_t at; !input.empty() && (at = message.find(input)) != std::string::npos;)
            message.replace(at, input.size(), job.title);
        if (message.rfind(job.title, 0) != 0)
            message = job.title + ": " + message;
        Fail(message);
    }
    std::fflush(stderr);
    // A filter stuck in plug-in code would find the objects it uses destroyed by an orderly exit.
    if (outcome.filterLeftRunning)
        _exit(kExitFailed);
    return outcome.status == JobStatus::kDone ? kExitDone : kExitFailed;
}
