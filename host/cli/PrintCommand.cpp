#include "host/cli/PrintCommand.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>
#include <unistd.h>

#include "host/cli/OutputRules.h"
#include "host/cli/SignalWatcher.h"
#include "host/pdf/BookletSides.h"
#include "host/pdf/SheetsPdf.h"
#include "host/render/RenderDirectory.h"
#include "host/render/RenderReport.h"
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
    const OutputFormat format = ChosenFormat(options);
    const bool pdf = format == OutputFormat::kPdf;
    if (!LoadPipeline(options, format, &request.pipeline, &error))
        return fail(error, kExitUsage);
    if (const std::string why = RefusedOutput(options, options.output); !why.empty())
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
    // The filters find the job's user and time through the printer's handle.
    HPRINTER printer = nullptr;
    if (SUCCEEDED(OpenPrinterW(description.printerName, &printer)) && FAILED(AddPrinterHandle(properties.Get(), printer))) {
        ClosePrinter(printer);
        printer = nullptr;
    }
    const std::unique_ptr<SpoolerPrinter, void (*)(HPRINTER)> printerHandle(printer, ClosePrinter);

    COutputFile output;
    // A PDF is drawn from the sheets the chain writes into a directory of the job's own.
    CRenderDirectory sheets;
    if (!output.Create(options.output, &error) || (pdf && !sheets.Create(&error))) {
        SpoolerRemoveJob(description.jobId);
        return fail(error, kExitFailed);
    }
    request.pluginDirectory = options.pluginDirectory.empty() ? programDirectory + "/" XPSCHAIN_PLUGIN_DIR_FROM_PROGRAM
                                                                   : options.pluginDirectory;
    request.inputPath = options.input;
    request.outputPath = pdf ? sheets.Path() + "/" + kSheetsPackage : output.TemporaryPath();
    request.outputFd = output.Descriptor();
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
        outcome = runner.Run(request, [&progress](std::uint64_t pages) { progress.Show(pages); });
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
    CarryOutDesktopRequests(*desktop.Get(), request.pluginDirectory,
                            outcome.status == JobStatus::kDone ? output.TemporaryPath() : std::string(),
                            options.assumeYes);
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
    if (!output.Commit(&error))
        return fail(error, kExitFailed);
    if (!options.quiet)
        std::fprintf(stderr, "xpschain: %s: %llu pages written to %s\n", job.c_str(),
                     static_cast<unsigned long long>(pdf ? pdfPages : outcome.pages), options.output.c_str());
    return 0;
}
