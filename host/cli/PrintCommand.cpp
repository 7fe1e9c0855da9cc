#include "host/cli/PrintCommand.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// "-o -" names standard output, as with most Unix tools; the manual-duplex program appends the
// back sides to it by this name.
constexpr char kStandardOutputName[] = "-";
constexpr char kStandardOutputDevice[] = "/dev/stdout";

// The filter that carries out each job option that works on the pages; the others (paper,
// resolution, bins, manual duplex) travel in the tickets to whatever prints the output.
constexpr std::pair<std::string_view, std::string_view> kOptionFilters[] = {
    {"print-scaling", "prepfilter"},  {"fit-to-page", "prepfilter"},     {"watermark", "prepfilter"},
    {"watermark-file", "prepfilter"}, {"watermark-angle", "prepfilter"}, {"watermark-size", "prepfilter"},
    {"watermark-color", "prepfilter"}, {"header", "prepfilter"},         {"footer", "prepfilter"},
    {"booklet", "orderfilter"},        {"number-up", "layoutfilter"},    {"number-up-layout", "layoutfilter"},
    {"page-border", "layoutfilter"},   {"poster", "layoutfilter"},       {"binding", "layoutfilter"},
    {"gutter", "layoutfilter"},        {"booklet-sheets-per-set", "orderfilter"}, {"mirror", "finishfilter"},
};

// Warnings for the options whose filter the pipeline does not run: they cannot take effect.
std::vector<std::string> IdleOptions(const std::vector<joboptions::JobOption>& options, const PipelineConfig& pipeline)
{
    std::vector<std::string> warnings;
    for (const joboptions::JobOption& given : options) {
        const joboptions::JobOption option = joboptions::OptionOfPpdName(given);
        for (const auto& [name, filter] : kOptionFilters) {
            const bool runs = std::any_of(pipeline.filters.begin(), pipeline.filters.end(),
                                          [&](const FilterEntry& entry) { return entry.name == filter; });
            if (option.name == name && !runs)
                warnings.push_back(given.name + "=" + given.value + " takes no effect: the chain does not run " +
                                   std::string(filter));
        }
    }
    return warnings;
}

// Where a package bound for standard output is made.
std::string TemporaryPackagePath()
{
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder && *folder ? folder : "/tmp") + "/xpschain-output.xps";
}

// Copies the finished package to standard output, then removes it.
bool CopyToStandardOutput(COutputFile& output, std::string* error)
{
    std::FILE* file = std::fopen(output.TemporaryPath().c_str(), "rb");
    bool copied = file != nullptr;
    char buffer[65536];
    while (copied) {
        const std::size_t read = std::fread(buffer, 1, sizeof buffer, file);
        if (read == 0)
            break;
        copied = std::fwrite(buffer, 1, read, stdout) == read;
    }
    copied = copied && !std::ferror(file) && std::fflush(stdout) == 0;
    if (file)
        std::fclose(file);
    output.Discard();
    if (!copied)
        *error = std::string("cannot write to standard output: ") + std::strerror(errno);
    return copied;
}

// The image of the last watermark-file option, named absolutely as its ticket names it: the
// user's choice on the command line, which the watermark folder's rule does not hold back.
std::string UserWatermarkFile(const std::vector<joboptions::JobOption>& options)
{
    for (auto option = options.rbegin(); option != options.rend(); ++option) {
        char absolute[PATH_MAX];
        if (option->name == "watermark-file")
            return realpath(option->value.c_str(), absolute) ? std::string(absolute) : std::string();
    }
    return {};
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
    void Show(const JobProgress& progress)
    {
        if (!enabled_ || std::chrono::steady_clock::now() - start_ < kProgressDelay)
            return;
        std::fprintf(stderr, "\rxpschain: %s\033[K", ProgressText(progress).c_str());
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
    if (device == kStandardOutputDevice)
        setenv(kDesktopDeviceVariable, device.c_str(), 1);
    else if (!device.empty() && realpath(device.c_str(), absolute))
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

std::string ProgressText(const JobProgress& progress)
{
    std::string text = std::to_string(progress.pagesRead) +
                       (progress.pageCount ? " of " + std::to_string(progress.pageCount) : std::string()) + " pages read, " +
                       std::to_string(progress.pagesWritten) + " written";
    if (!progress.holder.empty())
        text += "; " + progress.holder + " holds pages back";
    else if (progress.pageCount && progress.pagesRead >= progress.pageCount)
        text += "; finishing";
    return text;
}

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
    // "-o -": device data go to standard output as they are made (a failed job leaves what was
    // written); a package, whose directory comes last, is made in a temporary file and copied.
    const bool toStandardOutput = options.output == kStandardOutputName;
    const bool streamed = toStandardOutput && request.pipeline.filters.back().output == FilterOutput::kDevice;
    if (const std::string input = ReadFileAtOutput(options); !input.empty() && !toStandardOutput)
        return fail("the output '" + options.output + "' is " + input, kExitUsage);
    if (const std::string why = UnusableOutput(options.output); !why.empty() && !toStandardOutput)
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
    if (!options.quiet)
        for (const std::string& warning : IdleOptions(options.jobOptions, request.pipeline))
            std::fprintf(stderr, "xpschain: %s: warning: %s\n", job.c_str(), OneLine(warning).c_str());
    description.documentName = BaseName(options.input);
    description.userName = options.jobUser.empty() ? LoginUserName() : options.jobUser;
    if (!options.jobTime.empty() && !ParseJobTime(options.jobTime, &description.submittedUnixSeconds, &error))
        return fail(error, kExitUsage);
    description.driverDirectory = options.driverDirectory.empty() ? programDirectory + "/" XPSCHAIN_DRIVER_DIR_FROM_PROGRAM
                                                                   : options.driverDirectory;
    description.extraProperties = options.properties;
    description.userWatermarkFile = UserWatermarkFile(options.jobOptions);
    const ComPtr<CUserDesktop> desktop = CUserDesktop::Create();
    description.classFactory = CPrintClassFactory::Create(desktop.Get()).Get();
    description.manualDuplexProgram = kManualDuplexProgram;

    const ComPtr<CPropertyBag> properties = CPropertyBag::Create();
    if (FAILED(FillPropertyBag(description, properties.Get(), &error)))
        return fail(error, kExitUsage);
    PublishJob(description);
    // The filters find the job's user and time through the printer's handle.
    HPRINTER printer = nullptr;
    if (SUCCEEDED(OpenPrinterW(description.printerName, &printer)) && FAILED(AddPrinterHandle(properties.Get(), printer))) {
        ClosePrinter(printer);
        printer = nullptr;
    }
    const std::unique_ptr<SpoolerPrinter, void (*)(HPRINTER)> printerHandle(printer, ClosePrinter);

    COutputFile output;
    if (!streamed && !output.Create(toStandardOutput ? TemporaryPackagePath() : options.output, &error)) {
        SpoolerRemoveJob(description.jobId);
        return fail(error, kExitFailed);
    }
    request.pluginDirectory = options.pluginDirectory.empty() ? programDirectory + "/" XPSCHAIN_PLUGIN_DIR_FROM_PROGRAM
                                                                   : options.pluginDirectory;
    request.inputPath = options.input;
    request.outputPath = output.TemporaryPath();
    request.outputFd = streamed ? STDOUT_FILENO : output.Descriptor();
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
        outcome = runner.Run(request, [&progress](const JobProgress& now) { progress.Show(now); });
    }
    watcher.Stop();
    SpoolerRemoveJob(description.jobId);

    // Before the output appears, so that it appears whole, back sides included.
    const std::string device = streamed ? std::string(kStandardOutputDevice) : output.TemporaryPath();
    CarryOutDesktopRequests(*desktop.Get(), request.pluginDirectory,
                            outcome.status == JobStatus::kDone ? device : std::string(), options.assumeYes);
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
    if (toStandardOutput ? !streamed && !CopyToStandardOutput(output, &error) : !output.Commit(&error))
        return fail(error, kExitFailed);
    if (!options.quiet)
        std::fprintf(stderr, "xpschain: %s: %llu pages written to %s\n", job.c_str(),
                     static_cast<unsigned long long>(outcome.pages),
                     toStandardOutput ? "standard output" : options.output.c_str());
    return 0;
}
