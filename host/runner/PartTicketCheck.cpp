/*
 * Reads ticket parts into text and, for a part a filter failed on, explains why the printer would
 * refuse its print ticket. The ticket is taken from the part as a page, document or sequence, then
 * read and merged over the printer's default ticket, then converted to a job-scope device mode.
 * The first refusal gives the message. Any failure that is not a judgment of the ticket itself
 * yields an empty string.
 */
#include "host/runner/PartTicketCheck.h"

#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Stream.h"
#include "platform/pipeline/XpsDocumentFlow.h"
#include "host/runner/TicketTextMerge.h"
#include "platform/printticket/PrintTicketProvider.h"

namespace {

// True only when the query for Part succeeds, GetPrintTicket succeeds and a non-null ticket comes
// back.
template <class Part>
bool TicketOf(IUnknown* part, ComPtr<IPartPrintTicket>* ticket)
{
    ComPtr<Part> typed;
    return SUCCEEDED(QueryTo(part, &typed)) && SUCCEEDED(typed->GetPrintTicket(ticket->Put())) && *ticket;
}

// The provider's reason without the role it gives the ticket in a merge.
std::string Reason(const std::string& text)
{
    const std::string role = "the delta ticket ";
    // "the delta ticket is not valid" becomes "is not valid"; any other text becomes "is refused:
    // " followed by the text.
    return text.rfind(role, 0) == 0 ? text.substr(role.size()) : "is refused: " + text;
}

} // namespace

HRESULT ReadTicketText(IPartPrintTicket* ticket, std::string* text)
{
    ComPtr<IPrintReadStream> stream;
    HRESULT hr = ticket->GetStream(stream.Put());
    char buffer[65536];
    BOOL end = 0;
    // Stops on an error, at end of stream, on an empty read, or once the text has grown past
    // kMaxPrintTicketSize. Bytes are appended, so pass an empty string.
    while (SUCCEEDED(hr) && !end && text->size() <= kMaxPrintTicketSize) {
        ULONG read = 0;
        hr = stream->ReadBytes(buffer, sizeof buffer, &read, &end);
        if (SUCCEEDED(hr))
            text->append(buffer, read);
        // A zero-byte read without the end flag would otherwise repeat forever.
        if (read == 0)
            break;
    }
    return hr;
}

std::string PartTicketFault(IUnknown* part, const std::string& printerName)
{
    ComPtr<IPartPrintTicket> ticket;
    // Page, then document, then sequence; the first interface the part answers to supplies the
    // ticket.
    if (!part || !(TicketOf<IFixedPage>(part, &ticket) || TicketOf<IFixedDocument>(part, &ticket) ||
                   TicketOf<IFixedDocumentSequence>(part, &ticket)))
        return {};
    std::string name;
    ticket->GetUri(&name);
    const std::string lead = "its print ticket " + (name.empty() ? std::string("(unnamed)") : name) + " ";
    std::string text;
    if (FAILED(ReadTicketText(ticket.Get(), &text)))
        return {};  // the package reader names a part it cannot read

    std::string defaults;
    HPTPROVIDER provider = nullptr;
    // Without the printer's defaults or its provider the ticket cannot be judged, so the result is
    // empty.
    if (FAILED(PTGetDefaultPrintTicket(printerName, &defaults)) ||
        FAILED(PTOpenProvider(printerName.c_str(), 1, &provider)))
        return {};
    std::string fault;
    ComPtr<IStream> merged;
    std::string message;
    // A ticket the merge refuses is not converted; only a merged ticket is tried as a device mode.
    if (FAILED(MergeTicketText(provider, defaults, text, &merged, &message))) {
        fault = lead + Reason(message);
    } else {
        std::uint32_t size = 0;
        DEVMODE* devmode = nullptr;
        CBstr why;
        if (FAILED(PTConvertPrintTicketToDevMode(provider, merged.Get(), kUserDefaultDevmode, kPTJobScope, &size, &devmode,
                                                 why.Put())))
            fault = lead + "cannot be a device mode: " + why.Utf8();
        PTReleaseMemory(devmode);
    }
    // The provider is closed on both paths before the fault is returned.
    PTCloseProvider(provider);
    return fault;
}
