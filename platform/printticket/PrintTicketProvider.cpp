// The PrintTicket provider's exported operations: argument checks, stream transfers and error
// messages around the merger, the capabilities builder and the device mode builder.
#include "platform/printticket/PrintTicketProvider.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/printticket/DevModeBuilder.h"
#include "platform/printticket/PrintCapabilitiesBuilder.h"
#include "platform/printticket/PrinterRegistry.h"
#include "platform/printticket/TicketMerger.h"
#include "platform/printticket/TicketReader.h"
#include "platform/printticket/TicketStreams.h"
#include "platform/printticket/TicketWriter.h"

using namespace printschema;

// The result of an operation for the inputs it was last asked with. A filter asks the same
// question for page after page (the same document ticket merged with the same page ticket, the
// same ticket turned into a device mode); the answer is given again without parsing, merging
// and writing again. The inputs are compared whole, so the answer is always the one for them.
struct RecentAnswer {
    // Guards lastQuestion, answer and known, which are read and written only while it is held.
    std::mutex lock;
    std::string lastQuestion;
    std::string answer;
    // Stays false until the first successful answer, so an empty lastQuestion never matches before
    // then.
    bool known = false;

    // The answer to question, made by make(&answer, message) unless it was the last question.
    template <class Make>
    HRESULT Give(const std::string& question, std::string* given, std::string* message, Make&& make)
    {
        {
            std::lock_guard guard(lock);
            // The lock is released before make runs, so slow work does not block other callers.
            // Two threads can then make the same answer, and the last one to finish is the one
            // stored.
            if (known && lastQuestion == question) {
                *given = answer;
                return S_OK;
            }
        }
        const HRESULT hr = make(given, message);
        // Only successes are remembered, so a question that failed is worked out again the next
        // time it is asked.
        if (SUCCEEDED(hr)) {
            std::lock_guard guard(lock);
            lastQuestion = question;
            answer = *given;
            known = true;
        }
        return hr;
    }
};

// The shared_ptr keeps the printer's description alive for the provider's whole life. Each
// provider has its own two caches: one for merges and one for device modes.
struct PrintTicketProvider {
    explicit PrintTicketProvider(std::shared_ptr<const PrinterDescription> described) : printer(std::move(described)) {}
    std::shared_ptr<const PrinterDescription> printer;
    RecentAnswer merge;
    RecentAnswer devMode;
};

namespace {

// 16 MiB, the size limit for a description file read from disk.
constexpr std::size_t kMaxDescriptionSize = 16u << 20;

// Runs an operation that reports failures through a message; allocation failure is E_OUTOFMEMORY.
template <class Body>
HRESULT WithMessage(BSTR* errorMessage, Body&& body) noexcept
{
    // Cleared first, so a caller sees null whenever the operation succeeds.
    if (errorMessage)
        *errorMessage = nullptr;
    std::string message;
    HRESULT hr;
    // Exceptions are turned into HRESULTs here because the function is noexcept: bad_alloc gives
    // E_OUTOFMEMORY and anything else gives E_FAIL.
    try {
        hr = body(&message);
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
        message = "out of memory";
    } catch (...) {
        hr = E_FAIL;
        message = "unexpected failure";
    }
    if (FAILED(hr) && errorMessage)
        *errorMessage = BstrFromUtf8(message.empty() ? FormatHresult(hr) : message);
    return hr;
}

// Reads the whole text of a ticket from stream; role names it in messages ("the delta ticket").
HRESULT ReadTicketText(IStream* stream, const char* role, std::string* text, std::string* message)
{
    std::string error;
    const HRESULT hr = ReadStreamText(stream, text, &error);
    if (FAILED(hr))
        *message = std::string(role) + " is not a valid PrintTicket: " + error;
    return hr;
}

// Parses the text of a PrintTicket; role as above.
HRESULT ParseTicket(const std::string& text, const char* role, PsNode* ticket, std::string* message)
{
    std::string error;
    // The document's root must be a PrintTicket; a PrintCapabilities or other root fails here.
    const HRESULT hr = ReadPrintSchemaDocument(text, "PrintTicket", ticket, &error);
    if (FAILED(hr))
        *message = std::string(role) + " is not a valid PrintTicket: " + error;
    return hr;
}

bool ValidScope(EPrintTicketScope scope) { return scope == kPTPageScope || scope == kPTDocumentScope || scope == kPTJobScope; }

// The complete ticket of provider's printer for a ticket that may be partial.
HRESULT CompleteTicketText(const PrintTicketProvider& provider, const std::string& text, EPrintTicketScope scope,
                           PsNode* ticket, std::string* message)
{
    PsNode given;
    const HRESULT hr = ParseTicket(text, "the ticket", &given, message);
    if (FAILED(hr))
        return hr;
    // The given ticket is merged onto the printer's default ticket at this scope, so whatever it
    // leaves out comes from the defaults.
    const CTicketMerger merger(*provider.printer, scope);
    *ticket = merger.Merge(merger.DefaultTicket(), given);
    return S_OK;
}

HRESULT CompleteTicket(const PrintTicketProvider& provider, IStream* stream, EPrintTicketScope scope, PsNode* ticket,
                       std::string* message)
{
    std::string text;
    const HRESULT hr = ReadTicketText(stream, "the ticket", &text, message);
    return FAILED(hr) ? hr : CompleteTicketText(provider, text, scope, ticket, message);
}

// The inputs of an operation as one text: the scope and each ticket's text, kept apart.
std::string Question(EPrintTicketScope scope, std::initializer_list<const std::string*> texts)
{
    // Each text is prefixed with its length, so the texts cannot run together: scope 2 with the
    // texts "ab" and "c" gives "2\n2:ab\n1:c".
    std::string question = std::to_string(static_cast<int>(scope));
    for (const std::string* text : texts)
        question.append("\n").append(std::to_string(text ? text->size() : 0)).append(":").append(text ? *text : "");
    return question;
}

// Why a printer's default ticket could not serve the filters (too large a ticket, too many private
// settings for a device mode); empty when it can. Found here, the fault is the description's,
// not that of the first page printed.
std::string DefaultTicketFault(const PrinterDescription& printer)
{
    // Built at job scope, the scope used by PTGetDefaultPrintTicket and by PTGetPrintCapabilities
    // when no ticket is given.
    const PsNode defaults = CTicketMerger(printer, kPTJobScope).DefaultTicket();
    if (WritePrintSchemaDocument(defaults).size() > kMaxPrintTicketSize)
        return "its default ticket would be refused: " + TicketTooLarge();
    std::vector<std::uint8_t> devmode;
    std::string error;
    if (FAILED(BuildDevMode(printer, defaults, &devmode, &error)))
        return "its default ticket cannot be a device mode: " + error;
    return {};
}

// folder: where the description file lies, against which a relative watermark folder is read.
HRESULT Register(const std::string& text, const std::string& source, std::string* printerName, std::string* errorMessage,
                 const std::string& folder = {})
{
    std::string error;
    auto printer = ReadPrinterDescription(text, &error);
    // A relative watermark folder is joined to the description's folder. The const description is
    // copied so the path can change. Text registrations pass no folder and keep the path as
    // written.
    if (printer && !printer->watermarkFolder.empty() && printer->watermarkFolder.front() != '/' && !folder.empty()) {
        auto resolved = std::make_shared<PrinterDescription>(*printer);
        resolved->watermarkFolder = folder + "/" + resolved->watermarkFolder;
        printer = std::move(resolved);
    }
    // Replaces the error only when parsing succeeded. When it failed, error still holds
    // ReadPrinterDescription's reason.
    if (printer)
        error = DefaultTicketFault(*printer);
    if (!printer || !error.empty()) {
        if (errorMessage)
            *errorMessage = source + ": " + error;
        return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    }
    // The name is given only after the description has passed every check.
    if (printerName)
        *printerName = printer->name;
    CPrinterRegistry::Instance().Register(std::move(printer));
    return S_OK;
}

} // namespace

HRESULT PTRegisterPrinterDescriptionXml(const std::string& xml, std::string* printerName, std::string* errorMessage)
{
    try {
        return Register(xml, "printer description", printerName, errorMessage);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT PTRegisterPrinterDescription(const std::string& path, std::string* printerName, std::string* errorMessage)
{
    try {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream content;
        if (file)
            content << file.rdbuf();
        // Covers both a file that would not open and a read error. errno gives the system's
        // reason.
        if (!file || file.bad()) {
            if (errorMessage)
                *errorMessage = "the printer description \"" + path + "\" cannot be read: " + std::strerror(errno);
            return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        }
        // The size limit is checked only after the whole file has been read into memory.
        if (content.str().size() > kMaxDescriptionSize) {
            if (errorMessage)
                *errorMessage = "the printer description \"" + path + "\" is larger than 16 MiB";
            return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
        }
        // The folder passed on: "/etc/p.xml" gives "/etc", "/p.xml" gives "/" because slash == 0
        // keeps the slash, and "p.xml" gives ".".
        const std::size_t slash = path.rfind('/');
        return Register(content.str(), "the printer description \"" + path + "\"", printerName, errorMessage,
                        slash == std::string::npos ? std::string(".") : path.substr(0, slash + (slash == 0)));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT PTGetDefaultPrintTicket(const std::string& printerName, std::string* ticketXml)
{
    if (!ticketXml)
        return E_POINTER;
    try {
        const auto printer = CPrinterRegistry::Instance().Find(printerName);
        if (!printer)
            return HRESULT_FROM_WIN32(ERROR_INVALID_PRINTER_NAME);
        *ticketXml = WritePrintSchemaDocument(CTicketMerger(*printer, kPTJobScope).DefaultTicket());
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT PTOpenProvider(const char* printerName, std::uint32_t version, HPTPROVIDER* provider)
{
    if (!printerName || !provider)
        return E_POINTER;
    *provider = nullptr;
    if (version != 1)
        return E_INVALIDARG;
    try {
        auto printer = CPrinterRegistry::Instance().Find(printerName);
        if (!printer)
            return HRESULT_FROM_WIN32(ERROR_INVALID_PRINTER_NAME);
        *provider = new PrintTicketProvider{std::move(printer)};
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT PTCloseProvider(HPTPROVIDER provider)
{
    if (!provider)
        return E_INVALIDARG;
    // The handle must not be used after this call.
    delete provider;
    return S_OK;
}

HRESULT PTMergeAndValidatePrintTicket(HPTPROVIDER provider, IStream* base, IStream* delta, EPrintTicketScope scope,
                                      IStream* result, BSTR* errorMessage)
{
    return WithMessage(errorMessage, [&](std::string* message) -> HRESULT {
        // Provider and scope are checked before the streams, so a bad provider is reported even
        // when streams are missing too.
        if (!provider || !ValidScope(scope)) {
            *message = provider ? "the scope is not page, document or job" : "no provider";
            return E_INVALIDARG;
        }
        if (!base || !result) {
            *message = "the base ticket and the result stream are required";
            return E_POINTER;
        }
        std::string baseText;
        std::string deltaText;
        // Both texts are read before the cache is consulted, since the cache key is built from the
        // texts themselves.
        HRESULT hr = ReadTicketText(base, "the base ticket", &baseText, message);
        if (SUCCEEDED(hr) && delta)
            hr = ReadTicketText(delta, "the delta ticket", &deltaText, message);
        std::string merged;
        if (SUCCEEDED(hr))
            hr = provider->merge.Give(Question(scope, {&baseText, delta ? &deltaText : nullptr}), &merged, message,
                                      [&](std::string* made, std::string* why) -> HRESULT {
                PsNode baseTicket;
                // A missing delta becomes an empty PrintTicket, so the merge just completes and
                // checks the base.
                PsNode deltaTicket = PsNode::Make(PsKind::kRoot, Framework("PrintTicket"));
                HRESULT parsed = ParseTicket(baseText, "the base ticket", &baseTicket, why);
                if (SUCCEEDED(parsed) && delta)
                    parsed = ParseTicket(deltaText, "the delta ticket", &deltaTicket, why);
                if (FAILED(parsed))
                    return parsed;
                *made = WritePrintSchemaDocument(CTicketMerger(*provider->printer, scope).Merge(baseTicket, deltaTicket));
                // An oversized result fails, so it is never cached.
                if (made->size() > kMaxPrintTicketSize) {
                    *why = "the merged ticket would be refused: " + TicketTooLarge();
                    return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
                }
                return S_OK;
            });
        if (FAILED(hr))
            return hr;
        // A cached answer and a fresh one are written the same way, from the stream's current
        // position.
        hr = WriteStreamText(result, merged);
        if (FAILED(hr))
            *message = "the merged ticket could not be written: " + FormatHresult(hr);
        return hr;
    });
}

HRESULT PTGetPrintCapabilities(HPTPROVIDER provider, IStream* ticket, IStream* capabilities, BSTR* errorMessage)
{
    return WithMessage(errorMessage, [&](std::string* message) -> HRESULT {
        if (!provider) {
            *message = "no provider";
            return E_INVALIDARG;
        }
        if (!capabilities) {
            *message = "the capabilities stream is required";
            return E_POINTER;
        }
        PsNode complete;
        // Without a ticket, capabilities describe the default ticket. Either way the scope is job,
        // and the result is not cached.
        if (ticket) {
            const HRESULT hr = CompleteTicket(*provider, ticket, kPTJobScope, &complete, message);
            if (FAILED(hr))
                return hr;
        } else {
            complete = CTicketMerger(*provider->printer, kPTJobScope).DefaultTicket();
        }
        const HRESULT hr =
            WriteStreamText(capabilities, WritePrintSchemaDocument(BuildPrintCapabilities(*provider->printer, complete)));
        if (FAILED(hr))
            *message = "the capabilities could not be written: " + FormatHresult(hr);
        return hr;
    });
}

HRESULT PTConvertPrintTicketToDevMode(HPTPROVIDER provider, IStream* ticket, EDefaultDevmodeType baseType,
                                      EPrintTicketScope scope, std::uint32_t* size, DEVMODE** devmode, BSTR* errorMessage)
{
    // Cleared before any check, so even a bad provider leaves null and 0 in the outputs.
    if (devmode)
        *devmode = nullptr;
    if (size)
        *size = 0;
    return WithMessage(errorMessage, [&](std::string* message) -> HRESULT {
        if (!provider || !ValidScope(scope) || (baseType != kUserDefaultDevmode && baseType != kPrinterDefaultDevmode)) {
            *message = "no provider, or an unknown scope or default type";
            return E_INVALIDARG;
        }
        if (!ticket || !size || !devmode) {
            *message = "the ticket and both results are required";
            return E_POINTER;
        }
        // The user's and the printer's defaults are the same here: the printer's default ticket.
        std::string text;
        HRESULT hr = ReadTicketText(ticket, "the ticket", &text, message);
        std::string bytes;
        // The device mode bytes are cached as a string, keyed on scope and ticket text only.
        if (SUCCEEDED(hr))
            hr = provider->devMode.Give(Question(scope, {&text}), &bytes, message,
                                        [&](std::string* made, std::string* why) -> HRESULT {
                PsNode complete;
                std::vector<std::uint8_t> built;
                HRESULT done = CompleteTicketText(*provider, text, scope, &complete, why);
                if (SUCCEEDED(done))
                    done = BuildDevMode(*provider->printer, complete, &built, why);
                if (SUCCEEDED(done))
                    made->assign(built.begin(), built.end());
                return done;
            });
        if (FAILED(hr))
            return hr;
        // Allocated with malloc so that PTReleaseMemory's free matches it. Throwing bad_alloc lets
        // WithMessage report E_OUTOFMEMORY.
        void* buffer = std::malloc(bytes.size());
        if (!buffer)
            throw std::bad_alloc();
        std::memcpy(buffer, bytes.data(), bytes.size());
        *devmode = static_cast<DEVMODE*>(buffer);
        *size = static_cast<std::uint32_t>(bytes.size());
        return S_OK;
    });
}

HRESULT PTReleaseMemory(void* buffer)
{
    // free ignores a null pointer, so releasing null also returns S_OK.
    std::free(buffer);
    return S_OK;
}
