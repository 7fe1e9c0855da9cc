/*
 * Keeps one process-wide, mutex-guarded record of jobs, printer names and the driver directory,
 * which the host fills and filters read. Filters first open a printer by a name the host has
 * added, receiving a heap handle that ClosePrinter deletes, then look up jobs through that handle.
 * A job is visible only through a handle opened with the same printer name the job carries. The
 * driver record is built from the shared driver directory, not from anything stored per printer.
 */
#include "platform/spooler/Spooler.h"

#include <map>
#include <mutex>
#include <set>

// What an open printer handle points at: the name it was opened with.
struct SpoolerPrinter {
    std::string name;
};

namespace {
// The process-wide spooler view; the host writes it from its thread, the filters read it from theirs.
struct SpoolerState {
    std::mutex lock;
    std::map<std::uint32_t, JobInfo> jobs;
    std::set<std::string> printers;
    std::string driverDirectory;
};

SpoolerState& State()
{
    static SpoolerState state;
    return state;
}
} // namespace

void SpoolerAddJob(const JobInfo& job)
{
    SpoolerState& s = State();
    std::lock_guard guard(s.lock);
    // operator[] overwrites an existing record with the same job id, so re-adding a job replaces
    // all of its fields.
    s.jobs[job.jobId] = job;
}

void SpoolerSetJobStatus(std::uint32_t jobId, std::uint32_t status)
{
    SpoolerState& s = State();
    std::lock_guard guard(s.lock);
    // An id that was never added or was already removed is ignored without any error.
    if (auto it = s.jobs.find(jobId); it != s.jobs.end())
        it->second.status = status;
}

void SpoolerRemoveJob(std::uint32_t jobId)
{
    SpoolerState& s = State();
    std::lock_guard guard(s.lock);
    s.jobs.erase(jobId);
}

void SpoolerAddPrinter(const std::string& printerName)
{
    SpoolerState& s = State();
    std::lock_guard guard(s.lock);
    s.printers.insert(printerName);
}

void SpoolerSetPrinterDriverDirectory(const std::string& directory)
{
    SpoolerState& s = State();
    std::lock_guard guard(s.lock);
    s.driverDirectory = directory;
}

HRESULT OpenPrinterW(const std::string& printerName, HPRINTER* printer)
{
    if (!printer)
        return E_POINTER;
    *printer = nullptr;
    SpoolerState& s = State();
    std::lock_guard guard(s.lock);
    if (!s.printers.contains(printerName))
        return HRESULT_FROM_WIN32(ERROR_INVALID_PRINTER_NAME);
    *printer = new SpoolerPrinter{printerName};
    return S_OK;
}

void ClosePrinter(HPRINTER printer) { delete printer; }

HRESULT GetJobW(HPRINTER printer, std::uint32_t jobId, JobInfo* job)
{
    if (!printer || !job)
        return E_POINTER;
    SpoolerState& s = State();
    std::lock_guard guard(s.lock);
    const auto it = s.jobs.find(jobId);
    // A job queued on another printer is not this printer's job.
    if (it == s.jobs.end() || it->second.printerName != printer->name)
        return ResultNotFound;
    *job = it->second;
    return S_OK;
}

std::string GetPrinterDriverDirectoryW()
{
    SpoolerState& s = State();
    std::lock_guard guard(s.lock);
    return s.driverDirectory;
}

HRESULT GetPrinterDriverW(HPRINTER printer, DriverInfo* driver)
{
    if (!printer || !driver)
        return E_POINTER;
    // GetPrinterDriverDirectoryW takes the non-recursive state mutex itself, so this line must not
    // run under that lock. Example: directory "/opt/drv" gives "/opt/drv/3/XCUI.DLL".
    driver->configFile = GetPrinterDriverDirectoryW() + "/3/" + kDriverConfigModule;
    return S_OK;
}
