/*
 * Resolves which printer a job runs on and the tickets it starts from, all through the print
 * ticket provider. ResolvePrinter tries a name first as a file, then as a registered printer, then
 * as a description in the printers directory. ResolveUserTicket merges the user's file over the
 * printer's default ticket. ReadJobTicket only reads a file and checks that it is PrintTicket
 * text. Each function returns false with a one-line *error on failure.
 */
#include "host/runner/PrinterSetup.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "platform/com/ComPtr.h"
#include "platform/com/Stream.h"
#include "host/runner/JobTicketOverride.h"
#include "host/runner/TicketTextMerge.h"
#include "platform/printticket/PrintTicketProvider.h"

namespace {

// stat follows symbolic links; a directory or a missing path gives false, so the caller goes on to
// treat the text as a printer name.
bool IsFile(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Reads the bytes unchanged and leaves *text untouched on failure; an empty file also fails, since
// inserting a buffer that yields no characters sets the failbit.
bool ReadFile(const std::string& path, std::string* text)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    if (!file || !(content << file.rdbuf()))
        return false;
    *text = content.str();
    return true;
}

// Merges delta over base for printerName; the provider's reason on failure.
HRESULT Merge(const std::string& printerName, const std::string& base, const std::string& delta, std::string* merged,
              std::string* reason)
{
    HPTPROVIDER provider = nullptr;
    // The provider is opened for this one merge and closed again below, whether the merge or the
    // read failed or not.
    HRESULT hr = PTOpenProvider(printerName.c_str(), 1, &provider);
    if (FAILED(hr))
        return hr;
    ComPtr<IStream> result;
    hr = MergeTicketText(provider, base, delta, &result, reason);
    if (SUCCEEDED(hr))
        hr = ReadStreamToEnd(result.Get(), merged);
    PTCloseProvider(provider);
    return hr;
}

} // namespace

bool ResolvePrinter(const std::string& nameOrFile, const std::string& printersDirectory, std::string* printerName,
                    std::string* error)
{
    // An empty name selects the built-in printer without asking the provider.
    if (nameOrFile.empty()) {
        *printerName = kDefaultPrinterName;
        return true;
    }
    std::string ticket;
    // An existing file wins over a printer of the same name.
    std::string file = IsFile(nameOrFile) ? nameOrFile : std::string();
    // The shipped description is looked up only for a name the provider does not know and that
    // holds no slash: "laser" unknown gives "<printersDirectory>/laser.xml".
    if (file.empty() && FAILED(PTGetDefaultPrintTicket(nameOrFile, &ticket)) && nameOrFile.find('/') == std::string::npos &&
        IsFile(printersDirectory + "/" + nameOrFile + ".xml"))
        file = printersDirectory + "/" + nameOrFile + ".xml";
    if (!file.empty()) {
        std::string reason;
        // *printerName receives the name the description declares, not the file's name.
        if (FAILED(PTRegisterPrinterDescription(file, printerName, &reason))) {
            *error = file + ": not a usable printer description" + (reason.empty() ? "" : ": " + reason);
            return false;
        }
        return true;
    }
    // Reached for a known name, which is used as given, or for an unknown one with no description,
    // which fails here.
    if (FAILED(PTGetDefaultPrintTicket(nameOrFile, &ticket))) {
        *error = "unknown printer '" + nameOrFile + "' (give a registered name or a printer description file)";
        return false;
    }
    *printerName = nameOrFile;
    return true;
}

bool ResolveUserTicket(const std::string& printerName, const std::string& ticketPath, std::string* ticketXml,
                       std::string* error)
{
    std::string defaultTicket;
    // The default ticket is fetched first, so an unknown printer is reported before the user's
    // file is read.
    const HRESULT hr = PTGetDefaultPrintTicket(printerName, &defaultTicket);
    if (FAILED(hr)) {
        *error = "printer '" + printerName + "' has no default ticket: " + FormatHresult(hr);
        return false;
    }
    // Without a file, the default ticket is returned unmerged.
    if (ticketPath.empty()) {
        *ticketXml = std::move(defaultTicket);
        return true;
    }
    std::string userTicket;
    if (!ReadFile(ticketPath, &userTicket)) {
        *error = ticketPath + ": cannot read the ticket file";
        return false;
    }
    std::string reason;
    // Merge also validates, so a file that is readable but wrong fails here, with the provider's
    // reason when it gives one.
    const HRESULT merged = Merge(printerName, defaultTicket, userTicket, ticketXml, &reason);
    if (FAILED(merged)) {
        *error = ticketPath + ": not a usable PrintTicket: " + (reason.empty() ? FormatHresult(merged) : reason);
        return false;
    }
    return true;
}

bool ReadJobTicket(const std::string& ticketPath, std::string* ticketXml, std::string* error)
{
    if (!ReadFile(ticketPath, ticketXml)) {
        *error = ticketPath + ": cannot read the ticket file";
        return false;
    }
    std::string reason;
    // Not merged with any printer's ticket here; it is only checked as PrintTicket text.
    if (!IsPrintTicketText(*ticketXml, &reason)) {
        *error = ticketPath + ": not a PrintTicket" + (reason.empty() ? "" : ": " + reason);
        return false;
    }
    return true;
}
