#include "host/cli/PrintCommand.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>
#include <unistd.h>

#include "host/cli/OutputRules.h"
#include "host/options/JobOptionsTicket.h"
#include "host/pdf/BookletSides.h"
#include "host/pdf/SheetsPdf.h"
#include "host/render/RenderDirectory.h"
#include "host/render/RenderReport.h"
#include "host/runner/JobDescription.h"
#include "host/runner/JobTime.h"
#include "host/runner/OutputFile.h"
#include "host/runner/PipelineRunner.h"
#include "host/runner/PrinterSetup.h"
#include "host/runner/ProgramPaths.h"
#include "host/runner/SignalWatcher.h"
#include "platform/desktop/PrintClassFactory.h"
#include "platform/spooler/Spooler.h"
#include "xpschain/BuildInfo.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// Progress appears only for jobs that take longer than this.
constexpr std::chrono::seconds kProgressDelay(1);
// The manual-duplex program installed with the plug-ins (converter/CMakeLists.txt).
constexpr char kManualDuplexProgram[] = "xpschain-duplex";
// The finisher's package a PDF is drawn from, in the job's own directory.
constexpr char kSheetsPackage[] = "sheets.xps";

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

bool EndsWith(const std::string& name, const char* ending)
{
    const std::size_t length = std::strlen(ending);
    return name.size() > length && strcasecmp(name.c_str() + name.size() - length, ending) == 0;
}

// What the job writes: as --format says, else as the output's name ends.
OutputFormat ChosenFormat(const PrintOptions& options)
{
    if (options.format != OutputFormat::kByName)
        return options.format;
    if (EndsWith(options.output, ".pdf"))
        return OutputFormat::kPdf;
    if (EndsWith(options.output, ".xps") || EndsWith(options.output, ".oxps"))
        return OutputFormat::kXps;
    return OutputFormat::kByName;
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

// Where a package or a PDF bound for standard output is made.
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

// The filters to run: up to --stop-after; for a package or a PDF, without the filters that write
// device data unless --stop-after names one (which is refused); for device data, ending in one.
bool LoadPipeline(const PrintOptions& options, OutputFormat format, PipelineConfig* pipeline, std::string* error)
{
    if (options.pipeline.empty())
        *pipeline = DefaultPipelineConfig();
    else if (!ReadPipelineConfig(options.pipeline, pipeline, error))
        return false;
    if (!options.stopAfter.empty() && !TruncatePipeline(pipeline, options.stopAfter, error))
        return false;
    const bool writesDevice = pipeline->filters.back().output == FilterOutput::kDevice;
    if (format == OutputFormat::kDevice && !writesDevice) {
        *error = "device data comes from the end of the chain: --stop-after " + options.stopAfter + " writes an XPS package";
        return false;
    }
    if ((format == OutputFormat::kXps || format == OutputFormat::kPdf) && writesDevice) {
        if (!options.stopAfter.empty()) {
            *error = "--stop-after " + options.stopAfter + " writes device data, not " + (format == OutputFormat::kPdf ? "a PDF" : "an XPS package");
            return false;
        }
        while (!pipeline->filters.empty() && pipeline->filters.back().output == FilterOutput::kDevice)
            pipeline->filters.pop_back();
        if (pipeline->filters.empty()) {
            *error = "the pipeline has no filter before the one that writes device data";
            return false;
        }
    }
    return true;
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
    const OutputFormat format = ChosenFormat(options);
    const bool pdf = format == OutputFormat::kPdf;
    if (!LoadPipeline(options, format, &request.pipeline, &error))
        return fail(error, kExitUsage);
    // "-o -": device data go to standard output as they are made (a failed job leaves what was
    // written); a package or a PDF, whose last bytes come last, is made in a temporary file and copied.
    const bool toStandardOutput = options.output == kStandardOutputName;
    const bool streamed = toStandardOutput && request.pipeline.filters.back().output == FilterOutput::kDevice;
    if (const std::string why = RefusedOutput(options, options.output); !why.empty() && !toStandardOutput)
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
    description.pipelineProperties = request.pipeline.properties;
    description.extraProperties = options.properties;
    description.userWatermarkFile = UserWatermarkFile(options.jobOptions);
    const ComPtr<CUserDesktop> desktop = CUserDesktop::Create();
    description.classFactory = CPrintClassFactory::Create(desktop.Get()).Get();
    description.manualDuplexProgram = kManualDuplexProgram;

    const ComPtr<CPropertyBag> properties = CPropertyBag::Create();
    if (FAILED(FillPropertyBag(description, properties.Get(), &error)))
        return fail(error, kExitUsage);
    PublishJob(description);
    const JobPrinterHandle printerHandle = OpenJobPrinter(description, properties.Get());

    COutputFile output;
    // A PDF is drawn from the sheets the chain writes into a directory of the job's own.
    CRenderDirectory sheets;
    if ((!streamed && !output.Create(toStandardOutput ? TemporaryPackagePath() : options.output, &error)) ||
        (pdf && !sheets.Create(&error))) {
        SpoolerRemoveJob(description.jobId);
        return fail(error, kExitFailed);
    }
    request.pluginDirectory = options.pluginDirectory.empty() ? programDirectory + "/" XPSCHAIN_PLUGIN_DIR_FROM_PROGRAM
                                                                   : options.pluginDirectory;
    request.inputPath = options.input;
    request.outputPath = pdf ? sheets.Path() + "/" + kSheetsPackage : output.TemporaryPath();
    request.outputFd = streamed ? STDOUT_FILENO : output.Descriptor();
    if (pdf && !AskBookletSides(&request, &error)) {
        SpoolerRemoveJob(description.jobId);
        return fail(error, kExitFailed);
    }
    request.jobId = description.jobId;
    request.printerName = description.printerName;
    request.properties = properties.Get();
    // A warning does not end the job: --quiet silences it. A failure names the cause in the last line.
    if (!options.quiet)
        request.warning = [&job](const std::string& line) {
            std::fprintf(stderr, "xpschain: %s: warning: %s\n", job.c_str(), OneLine(line).c_str());
        };

    CPipelineRunner runner;
    CContainedRenderer renderer(ProgramDirectory() + "/" XPSCHAIN_PLUGIN_DIR_FROM_PROGRAM "/" + kRenderProgram);
    CSignalWatcher watcher;
    const std::string temporary = output.TemporaryPath();
    std::atomic<int> interruptSignal = 0;
    const bool watching = watcher.Start([&runner, &renderer, &sheets, &interruptSignal, temporary](int signal, int count) {
        interruptSignal = signal;
        runner.Interrupt(signal);
        renderer.Interrupt();
        // A second interrupt means the user will not wait for the filters to wind down.
        if (count > 1) {
            unlink(temporary.c_str());
            sheets.Remove();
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
    std::size_t pdfPages = 0;
    if (pdf && outcome.status == JobStatus::kDone &&
        !WriteSheetsPdf({request.outputPath, description.userTicketXml, output.TemporaryPath(), sheets.Path(), {}, request.warning},
                        renderer, &pdfPages, &outcome.message)) {
        if (renderer.Interrupted()) {
            outcome.status = JobStatus::kInterrupted;
            outcome.signal = interruptSignal;
            outcome.message = "the job was interrupted";
        } else {
            outcome.status = JobStatus::kFailed;
        }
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
            sheets.Remove();
            std::fflush(stderr);
            _exit(status);
        }
        return status;
    }
    if (toStandardOutput ? !streamed && !CopyToStandardOutput(output, &error) : !output.Commit(&error))
        return fail(error, kExitFailed);
    if (!options.quiet)
        std::fprintf(stderr, "xpschain: %s: %llu pages written to %s\n", job.c_str(),
                     static_cast<unsigned long long>(pdf ? pdfPages : outcome.pages),
                     toStandardOutput ? "standard output" : options.output.c_str());
    return 0;
}
