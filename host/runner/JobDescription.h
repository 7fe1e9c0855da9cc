#pragma once
// What the host tells the filters about a job before it runs: the property bag and the spooler view.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/runner/PropertyBag.h"
#include "platform/spooler/Spooler.h"

// The reference driver's English module and the ids of its names.
inline constexpr char kDefaultLanguageModule[] = "XCLANG_EN.DLL";
inline constexpr char kDefaultDateTimeIds[] = "100,110,120,140,150";

struct JobDescription {
    std::uint32_t jobId = 1;
    std::string printerName;
    std::string documentName;   // the input file's name
    std::string userName;       // the job's user: the login user unless the command line names one
    std::int64_t submittedUnixSeconds = 0;  // when the job was submitted; 0: when it is published
    std::string userTicketXml;  // the per-user ticket: the printer's default or the user's file
    std::string driverDirectory;
    // The print system's class factory ("PrintClassFactory"), through which the RIP filter reaches
    // the user's desktop; none when null.
    ComPtr<IPrintClassObjectFactory> classFactory;
    // "VxmdFileName64": the manual-duplex program beside the RIP filter; not set when empty.
    std::string manualDuplexProgram;
    // "LangDllName64" and "DataTimeID": the language module beside the driver's configuration
    // module and the first string ids of its names (docs/language-modules.md); not set when empty.
    std::string languageModule = kDefaultLanguageModule;
    std::string dateTimeIds = kDefaultDateTimeIds;
    // "UserWatermarkFile": the image the user chose for a watermark on the command line, named
    // absolutely; the preparation filter reads it wherever it lies. Not set when empty.
    std::string userWatermarkFile;
    // The pipeline configuration's properties, then further ones (NAME=VALUE) that may replace
    // them: an integer value becomes a 32-bit integer, any other a string.
    std::vector<std::pair<std::string, std::string>> pipelineProperties;
    std::vector<std::pair<std::string, std::string>> extraProperties;
};

// "PrinterName", "PrintJobId", "PerUserPrintTicket", "PrintClassFactory", "VxmdFileName64",
// "LangDllName64", "DataTimeID", "UserWatermarkFile" when given, "WatermarkFolder" when the
// printer's description names one, then the pipeline's and the extra properties (which may replace
// them). E_INVALIDARG with
// *error for an extra property without a name.
HRESULT FillPropertyBag(const JobDescription& job, IPrintPipelinePropertyBag* bag, std::string* error);

// Publishes the printer, the driver directory and the job (status printing) in the spooler view.
void PublishJob(const JobDescription& job);

// "PrinterHandle": the job's printer opened in the spooler view once the job is published; the
// caller closes it after the job.
HRESULT AddPrinterHandle(IPrintPipelinePropertyBag* bag, HPRINTER printer);

// The job's printer opened once the job is published and set as "PrinterHandle", through which
// the filters find the job's user and time (headers, footers); closed when it goes. Null when the
// printer cannot be opened or set.
using JobPrinterHandle = std::unique_ptr<SpoolerPrinter, void (*)(HPRINTER)>;
JobPrinterHandle OpenJobPrinter(const JobDescription& job, IPrintPipelinePropertyBag* bag);

// The user running the program: the login name, else the account name, else "unknown".
std::string LoginUserName();
