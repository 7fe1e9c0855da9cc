/*
 * Turns a job description into the property bag the filters read and into the spooler's view of
 * the printer and job. FillPropertyBag adds the fixed properties first and the configured and
 * extra ones after, so a later entry with the same name may replace an earlier one. PublishJob is
 * meant to run before OpenJobPrinter, whose handle is then stored in the bag as an unsigned 64-bit
 * integer.
 */
#include "host/runner/JobDescription.h"

#include <charconv>
#include <ctime>
#include <pwd.h>
#include <unistd.h>

#include "host/runner/TicketStreamFactory.h"
#include "platform/printticket/PrinterRegistry.h"
#include "platform/spooler/Spooler.h"

namespace {

HRESULT AddString(IPrintPipelinePropertyBag* bag, const std::string& name, const std::string& value)
{
    CVariant v;
    v.vt = VT_BSTR;
    v.bstrVal = BstrFromUtf8(value);
    if (!v.bstrVal)
        return E_OUTOFMEMORY;
    return bag->AddProperty(name.c_str(), &v);
}

HRESULT AddInteger(IPrintPipelinePropertyBag* bag, const std::string& name, std::int32_t value)
{
    CVariant v;
    v.vt = VT_I4;
    v.lVal = value;
    return bag->AddProperty(name.c_str(), &v);
}

// The AddRef is taken for the variant, which holds value as VT_UNKNOWN. value is dereferenced, so
// it must not be null.
HRESULT AddObject(IPrintPipelinePropertyBag* bag, const std::string& name, IUnknown* value)
{
    CVariant v;
    v.vt = VT_UNKNOWN;
    v.punkVal = value;
    value->AddRef();
    return bag->AddProperty(name.c_str(), &v);
}

// A whole decimal number that fits 32 bits; anything else is text.
bool ParseInteger(const std::string& text, std::int32_t* value)
{
    // Examples: "42" and "-7" become integers. "", "12a", " 3", "+3" and "99999999999" stay text,
    // because from_chars stops short, rejects the first character or overflows.
    const char* end = text.data() + text.size();
    const auto [last, ec] = std::from_chars(text.data(), end, *value);
    return !text.empty() && ec == std::errc() && last == end;
}

} // namespace

HRESULT FillPropertyBag(const JobDescription& job, IPrintPipelinePropertyBag* bag, std::string* error)
{
    HRESULT hr = AddString(bag, "PrinterName", job.printerName);
    if (SUCCEEDED(hr))
        hr = AddInteger(bag, "PrintJobId", static_cast<std::int32_t>(job.jobId));
    if (SUCCEEDED(hr))
        hr = AddObject(bag, "PerUserPrintTicket", CTicketStreamFactory::Create(job.userTicketXml).Get());
    if (SUCCEEDED(hr) && job.classFactory)
        hr = AddObject(bag, "PrintClassFactory", job.classFactory.Get());
    if (SUCCEEDED(hr) && !job.manualDuplexProgram.empty())
        hr = AddString(bag, "VxmdFileName64", job.manualDuplexProgram);
    if (SUCCEEDED(hr) && !job.languageModule.empty())
        hr = AddString(bag, "LangDllName64", job.languageModule);
    if (SUCCEEDED(hr) && !job.dateTimeIds.empty())
        hr = AddString(bag, "DataTimeID", job.dateTimeIds);
    if (SUCCEEDED(hr) && !job.userWatermarkFile.empty())
        hr = AddString(bag, "UserWatermarkFile", job.userWatermarkFile);
    // The folder comes from the printer registry's entry for this printer name; no entry, or an
    // empty folder, leaves the property out.
    const auto printer = printschema::CPrinterRegistry::Instance().Find(job.printerName);
    if (SUCCEEDED(hr) && printer && !printer->watermarkFolder.empty())
        hr = AddString(bag, "WatermarkFolder", printer->watermarkFolder);
    // Pipeline properties come before extra ones, and the loops stop adding at the first failure.
    // A nameless property returns E_INVALIDARG at once with its own message rather than the
    // generic one below.
    for (const auto* properties : {&job.pipelineProperties, &job.extraProperties}) {
        for (const auto& [name, value] : *properties) {
            if (FAILED(hr))
                break;
            if (name.empty()) {
                *error = "a property needs a name (NAME=VALUE)";
                return E_INVALIDARG;
            }
            std::int32_t number = 0;
            hr = ParseInteger(value, &number) ? AddInteger(bag, name, number) : AddString(bag, name, value);
        }
    }
    if (FAILED(hr))
        *error = "cannot fill the property bag: " + FormatHresult(hr);
    return hr;
}

void PublishJob(const JobDescription& job)
{
    SpoolerAddPrinter(job.printerName);
    SpoolerSetPrinterDriverDirectory(job.driverDirectory);
    JobInfo info;
    info.jobId = job.jobId;
    info.printerName = job.printerName;
    // One byte is held back from gethostname, so the zeroed array still ends in a terminator when
    // the name is cut short.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0)
        info.machineName = host;
    info.userName = job.userName;
    info.document = job.documentName;
    info.status = JOB_STATUS_PRINTING;
    info.submittedUnixSeconds =
        job.submittedUnixSeconds != 0 ? job.submittedUnixSeconds : static_cast<std::int64_t>(std::time(nullptr));
    SpoolerAddJob(info);
}

HRESULT AddPrinterHandle(IPrintPipelinePropertyBag* bag, HPRINTER printer)
{
    if (!bag || !printer)
        return E_POINTER;
    CVariant v;
    v.vt = VT_UI8;
    // The handle travels as its address in an unsigned 64-bit variant.
    v.ullVal = reinterpret_cast<std::uintptr_t>(printer);
    return bag->AddProperty("PrinterHandle", &v);
}

JobPrinterHandle OpenJobPrinter(const JobDescription& job, IPrintPipelinePropertyBag* bag)
{
    HPRINTER printer = nullptr;
    // A printer that opens but cannot be put in the bag is closed at once, and the result is null.
    // The unique_ptr closes a non-null handle with ClosePrinter when it goes.
    if (SUCCEEDED(OpenPrinterW(job.printerName, &printer)) && FAILED(AddPrinterHandle(bag, printer))) {
        ClosePrinter(printer);
        printer = nullptr;
    }
    return JobPrinterHandle(printer, ClosePrinter);
}

std::string LoginUserName()
{
    char name[256] = {};
    // getlogin_r can fail or give an empty name, for example without a controlling terminal. The
    // effective user's account name is then tried.
    if (getlogin_r(name, sizeof name) == 0 && name[0])
        return name;
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return "unknown";
}
