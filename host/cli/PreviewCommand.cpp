#include "host/cli/PreviewCommand.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "host/cli/PrintCommand.h"
#include "host/package/PackageReader.h"
#include "host/preview/ContactSheet.h"
#include "host/runner/JobTicketOverride.h"
#include "host/runner/PrinterSetup.h"
#include "platform/printticket/TicketReader.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// The filter whose output is what the printer would print, before it becomes device data.
constexpr char kLastFilter[] = "finishfilter";

// A directory of the job's own for the sheets, gone with the object.
class CScratchDirectory {
public:
    bool Create(std::string* error)
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/xpschain-preview-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            *error = "cannot make a directory for the sheets in " + pattern.substr(0, pattern.rfind('/'));
            return false;
        }
        path_ = pattern;
        return true;
    }
    ~CScratchDirectory()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

bool TwoSidedOption(const std::string& ticketXml, bool* twoSided)
{
    printschema::PsNode root;
    std::string ignored;
    if (ticketXml.empty() || FAILED(printschema::ReadPrintSchemaDocument(ticketXml, "PrintTicket", &root, &ignored)))
        return false;
    const printschema::PsNode* option =
        printschema::SelectedOption(root, printschema::Keyword("JobDuplexAllDocumentsContiguously"));
    if (!option)
        return false;
    *twoSided = option->name.local == "TwoSidedLongEdge" || option->name.local == "TwoSidedShortEdge";
    return true;
}

// Whether the sheets print on both sides: the duplex setting of the processed job's ticket, or of
// the user's ticket when the job's says nothing.
bool PrintsTwoSided(const std::string& sheets, const std::string& userTicketXml)
{
    ComPtr<IXpsDocumentProvider> provider;
    ComPtr<IUnknown> part;
    ComPtr<IFixedDocumentSequence> sequence;
    ComPtr<IPartPrintTicket> ticket;
    std::string text;
    bool twoSided = false;
    if (SUCCEEDED(OpenXpsPackage(sheets, &provider, nullptr)) && SUCCEEDED(provider->GetXpsPart(part.Put())) &&
        SUCCEEDED(provider->GetXpsPart(part.Put())) && part &&
        SUCCEEDED(part->QueryInterface(IFixedDocumentSequence::kIid, sequence.PutVoid())) &&
        SUCCEEDED(sequence->GetPrintTicket(ticket.Put())) && ticket && SUCCEEDED(ReadPartText(ticket.Get(), &text)) &&
        TwoSidedOption(text, &twoSided))
        return twoSided;
    return TwoSidedOption(userTicketXml, &twoSided) && twoSided;
}

} // namespace

int RunPreviewCommand(const PrintOptions& options)
{
    auto fail = [&](const std::string& message, int status) {
        std::fprintf(stderr, "xpschain: %s: %s\n", options.input.c_str(), message.c_str());
        return status;
    };
    if (!options.stopAfter.empty())
        return fail("preview runs the chain up to the finisher: --stop-after is not taken", kExitUsage);
    std::string error, printerName, userTicketXml;
    if (!ResolvePrinter(options.printer, ShippedPrintersDirectory(), &printerName, &error) ||
        !ResolveUserTicket(printerName, options.userTicket, &userTicketXml, &error))
        return fail(error, kExitUsage);
    CScratchDirectory scratch;
    if (!scratch.Create(&error))
        return fail(error, kExitFailed);

    PrintOptions chain = options;
    chain.output = scratch.Path() + "/sheets.xps";
    chain.stopAfter = kLastFilter;
    // The sheets are no output of their own: the picture is.
    chain.quiet = true;
    const int status = RunPrintCommand(chain);
    if (status != 0)
        return status;

    CSheetRenderer renderer;
    if (!renderer.Open(chain.output, &error))
        return fail(error, kExitFailed);
    const PreviewRequest request{options.output, PrintsTwoSided(chain.output, userTicketXml)};
    std::size_t sheets = 0;
    if (!WriteContactSheet(renderer, request, &sheets, &error))
        return fail(error, kExitFailed);
    if (!options.quiet)
        std::fprintf(stderr, "xpschain: %s: %zu %s drawn in %s\n", options.input.c_str(), sheets,
                     sheets == 1 ? "sheet" : "sheets", options.output.c_str());
    return 0;
}
