#include "host/cli/PrintCommand.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "host/cli/SignalWatcher.h"
#include "host/runner/JobDescription.h"
#include "host/runner/JobTime.h"
#include "host/runner/OutputFile.h"
#include "host/runner/PipelineRunner.h"
#include "host/runner/PrinterSetup.h"
#include "platform/desktop/PrintClassFactory.h"
#include "platform/module/Module.h"
#include "platform/printticket/PrinterRegistry.h"
#include "platform/spooler/Spooler.h"
#include "xpschain/BuildInfo.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// Progress appears only for jobs that take longer than this.
constexpr std::chrono::seconds kProgressDelay(1);
// The manual-duplex program installed with the plug-ins (converter/CMakeLists.txt).
constexpr char kManualDuplexProgram[] = "xpschain-duplex";

// Messages are one line each, whatever the text they quote.
std::string OneLine(std::string text)
{
    for (char& c : text) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return text;
}

std::string BaseName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether the two paths lead to one file (device and inode, whatever the names and links).
bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first {}, second {};
    return !a.empty() && !b.empty() && stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Which of the files the job reads the output would replace; empty when none.
std::string ReadFileAtOutput(const PrintOptions& options)
{
    const std::pair<const std::string*, const char*> inputs[] = {
        {&options.input, "the job itself"},
        {&options.userTicket, "the user ticket"},
        {&options.jobTicket, "the job ticket"},
        {&options.pipeline, "the pipeline configuration"},
        {&options.printer, "the printer description"},
    };
    for (const auto& [path, role] : inputs)
        if (SameFile(*path, options.output))
            return role;
    return {};
}

// Why an existing output cannot take the job: the output is renamed into place at the end, which
// would put a regular file where a directory, a device or a pipe was. Empty when usable.
std::string UnusableOutput(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode))
        return {};
    return S_ISDIR(info.st_mode) ? "is a directory; name a file" : "is not a regular file; name a file";
}

bool LoadPipeline(const PrintOptions& options, PipelineConfig* pipeline, std::string* error)
{
    if (options.pipeline.empty())
        *pipeline = DefaultPipelineConfig();
    else if (!ReadPipelineConfig(options.pipeline, pipeline, error))
        return false;
    return options.stopAfter.empty() || TruncatePipeline(pipeline, options.stopAfter, error);
}

// The progress line on a terminal: rewritten in place, cleared at the end.
class CProgressLine {
public:
    explicit CProgressLine(bool enabled) : enabled_(enabled && isatty(STDERR_FILENO)) {}
    void Show(std::uint64_t pages)
    {
        if (!enabled_ || std::chrono::steady_clock::now() - start_ < kProgressDelay)
            return;
        std::fprintf(stderr, "\rxpschain: %llu pages", static_cast<unsigned long long>(pages));
        shown_ = true;
    }
    ~CProgressLine()
    {
        if (shown_)
            std::fprintf(stderr, "\r\033[K");
    }

private:
    const bool enabled_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    bool shown_ = false;
};

// Plays the user's desktop once the filters are done: carries out the requests the job sent (the
// manual-duplex program, which appends the back sides to device, or drops them when device is
// empty because the job did not print). The programs learn device and assumeYes from the
// environment; no other thread reads it now.
void CarryOutDesktopRequests(CUserDesktop& desktop, const std::string& moduleDirectory, const std::string& device,
                         bool assumeYes)
{
    const std::vector<CustomUiRequest> requests = desktop.TakeRequests();
    if (requests.empty())
        return;
    char absolute[PATH_MAX];
    if (!device.empty() && realpath(device.c_str(), absolute))
        setenv(kDesktopDeviceVariable, absolute, 1);
    else
        unsetenv(kDesktopDeviceVariable);
    if (assumeYes)
        setenv(kDesktopAssumeYesVariable, "1", 1);
    for (const CustomUiRequest& request : requests) {
        std::string error;
        if (!CUserDesktop::CarryOut(request, moduleDirectory, &error))
            std::fprintf(stderr, "xpschain: %s\n", OneLine(error).c_str());
    }
}

} // namespace

bool JobOptionsTicket(const std::string& printerName, const std::vector<joboptions::JobOption>& options,
                      std::string* ticketXml, std::string* error)
{
    if (options.empty())
        return true;
    const auto printer = printschema::CPrinterRegistry::Instance().Find(printerName);
    if (!printer) {
        *error = "the printer '" + printerName + "' is not known";
        return false;
    }
    return joboptions::JobOptionsToTicket(options, *printer, ticketXml, error);
}

std::string ShippedPrintersDirectory()
{
    return ProgramDirectory() + "/" XPSCHAIN_EXAMPLES_DIR_FROM_PROGRAM "/printers";
}

std::string ProgramDirectory()
{
    const std::string program = GetModuleFileNameW(nullptr);
    const std::size_t slash = program.rfind('/');
    return slash == std::string::npos ? std::string(".") : program.substr(0, slash);
}

int RunPrintCommand(const PrintOptions& options)
{
    const std::string job = options.input;
    auto fail = [&](std::string message, int status) {
        // A fault of the file as a whole is already named by the lead.
        if (message.rfind(job + ": ", 0) == 0)
            message.erase(0, job.size() + 2);
        std::fprintf(stderr, "xpschain: %s: %s\n", job.c_str(), OneLine(message).c_str());
        return status;
    };

    JobRequest request;
    std::string error;
    if (!LoadPipeline(options, &request.pipeline, &error))
        return fail(error, kExitUsage);
    if (const std::string input = ReadFileAtOutput(options); !input.empty())
        return fail("the output '" + options.output + "' is " + input, kExitUsage);
    if (const std::string why = UnusableOutput(options.output); !why.empty())
        return fail("the output '" + options.output + "' " + why, kExitUsage);

    JobDescription description;
    const std::string programDirectory = ProgramDirectory();
    const std::string printers = ShippedPrintersDirectory();
    if (!ResolvePrinter(options.printer, printers, &description.printerName, &error) ||
        !ResolveUserTicket(description.printerName, options.userTicket, &description.userTicketXml, &error))
        return fail(error, kExitUsage);
    if (!options.jobTicket.empty() && !ReadJobTicket(options.jobTicket, &request.jobTicketXml, &error))
        return fail(error, kExitUsage);
    if (!JobOptionsTicket(description.printerName, options.jobOptions, &request.jobOptionsXml, &error))
        return fail(error, kExitUsage);
    request.optionDefaultsXml = description.userTicketXml;
    description.documentName = BaseName(options.input);
    description.userName = options.jobUser.empty() ? LoginUserName() : options.jobUser;
    if (!options.jobTime.empty() && !ParseJobTime(options.jobTime, &description.submittedUnixSeconds, &error))
        return fail(error, kExitUsage);
    description.driverDirectory = options.driverDirectory.empty() ? programDirectory + "/" XPSCHAIN_DRIVER_DIR_FROM_PROGRAM
                                                                   : options.driverDirectory;
    description.extraProperties = options.properties;
    const ComPtr<CUserDesktop> desktop = CUserDesktop::Create();
    description.classFactory = CPrintClassFactory::Create(desktop.Get()).Get();
    description.manualDuplexProgram = kManualDuplexProgram;

    const ComPtr<CPropertyBag> properties = CPropertyBag::Create();
    if (FAILED(FillPropertyBag(description, properties.Get(), &error)))
        return fail(error, kExitUsage);
    PublishJob(description);
    const JobPrinterHandle printerHandle = OpenJobPrinter(description, properties.Get());

    COutputFile output;
    if (!output.Create(options.output, &error)) {
        SpoolerRemoveJob(description.jobId);
        return fail(error, kExitFailed);
    }
    request.pluginDirectory = options.pluginDirectory.empty() ? programDirectory + "/" XPSCHAIN_PLUGIN_DIR_FROM_PROGRAM
                                                                   : options.pluginDirectory;
    request.inputPath = options.input;
    request.outputPath = output.TemporaryPath();
    request.outputFd = output.Descriptor();
    request.jobId = description.jobId;
    request.printerName = description.printerName;
    request.properties = properties.Get();
    // A warning does not end the job: --quiet silences it. A failure names the cause in the last line.
    if (!options.quiet)
        request.warning = [&job](const std::string& line) {
            std::fprintf(stderr, "xpschain: %s: warning: %s\n", job.c_str(), OneLine(line).c_str());
        };

    CPipelineRunner runner;
    CSignalWatcher watcher;
    const std::string temporary = output.TemporaryPath();
    const bool watching = watcher.Start([&runner, temporary](int signal, int count) {
        runner.Interrupt(signal);
        // A second interrupt means the user will not wait for the filters to wind down.
        if (count > 1) {
            unlink(temporary.c_str());
            _exit(128 + signal);
        }
    });
    // Without a watcher an interrupt must still end the program, if less tidily.
    if (!watching)
        CSignalWatcher::Unblock();

    JobOutcome outcome;
    {
        CProgressLine progress(!options.quiet);
        outcome = runner.Run(request, [&progress](std::uint64_t pages) { progress.Show(pages); });
    }
    watcher.Stop();
    SpoolerRemoveJob(description.jobId);

    // Before the output appears, so that it appears whole, back sides included.
    CarryOutDesktopRequests(*desktop.Get(), request.pluginDirectory,
                            outcome.status == JobStatus::kDone ? output.TemporaryPath() : std::string(),
                            options.assumeYes);
    if (outcome.status != JobStatus::kDone) {
        output.Discard();
        const int status = fail(outcome.message, outcome.status == JobStatus::kInterrupted ? 128 + outcome.signal : kExitFailed);
        // A filter stuck in plug-in code would find the objects it uses destroyed by an orderly
        // exit: the process ends here, its output already gone.
        if (outcome.filterLeftRunning) {
            std::fflush(stderr);
            _exit(status);
        }
        return status;
    }
    if (!output.Commit(&error))
        return fail(error, kExitFailed);
    if (!options.quiet)
        std::fprintf(stderr, "xpschain: %s: %llu pages written to %s\n", job.c_str(),
                     static_cast<unsigned long long>(outcome.pages), options.output.c_str());
    return 0;
}
