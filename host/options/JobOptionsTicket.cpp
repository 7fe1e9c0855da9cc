/*
 * Looks the printer up by name in the registry and passes the options to JobOptionsToTicket.
 */
#include "host/options/JobOptionsTicket.h"

#include "platform/printticket/PrinterRegistry.h"

bool JobOptionsTicket(const std::string& printerName, const std::vector<joboptions::JobOption>& options,
                      std::string* ticketXml, std::string* error)
{
    // With no options, returns true before any lookup, so an unknown printer is no error and
    // *ticketXml keeps its contents.
    if (options.empty())
        return true;
    const auto printer = printschema::CPrinterRegistry::Instance().Find(printerName);
    if (!printer) {
        *error = "the printer '" + printerName + "' is not known";
        return false;
    }
    return joboptions::JobOptionsToTicket(options, *printer, ticketXml, error);
}
