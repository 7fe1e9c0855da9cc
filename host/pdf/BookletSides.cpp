/*
 * Decides, before the chain runs, whether a PDF job needs two pages placed on each sheet side. It
 * opens the input package, applies the request's ticket overrides, and reads the document
 * sequence's job ticket. That ticket and the user defaults then give binding, duplex and N-up
 * settings. When they make a booklet with no N-up of the job's own, the two-up ticket below is
 * merged into the request's job options.
 */
#include "host/pdf/BookletSides.h"

#include "host/package/PackageReader.h"
#include "host/render/TicketRecord.h"
#include "host/runner/JobTicketOverride.h"
#include "tickets/BindingSettings.h"
#include "tickets/DuplexSettings.h"
#include "tickets/NUpSettings.h"
#include "tickets/ReconcileDuplexAndBooklet.h"

namespace {

// N-up of two pages a sheet, placed right then bottom, as one job feature over all documents.
constexpr char kTwoPagesASide[] =
    R"(<psf:PrintTicket xmlns:psf="http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework" )"
    R"(xmlns:psk="http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords" )"
    R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema" version="1">)"
    R"(<psf:Feature name="psk:JobNUpAllDocumentsContiguously"><psf:Option><psf:ScoredProperty name="psk:PagesPerSheet">)"
    R"(<psf:Value xsi:type="xsd:integer">2</psf:Value></psf:ScoredProperty></psf:Option>)"
    R"(<psf:Feature name="psk:PresentationDirection"><psf:Option name="psk:RightBottom"/></psf:Feature></psf:Feature>)"
    R"(</psf:PrintTicket>)";

// The job ticket the first filter receives: the package's with the request's settings over it.
bool RequestedJobTicket(const JobRequest& request, std::string* ticket, std::string* error)
{
    ComPtr<IXpsDocumentProvider> package;
    PackageError packageError;
    if (FAILED(OpenXpsPackage(request.inputPath, &package, &packageError))) {
        *error = packageError.Failed() ? packageError.Text() : "cannot open the package";
        return false;
    }
    const ComPtr<IXpsDocumentProvider> provider =
        OverrideJobTicket(package.Get(), request.jobTicketXml, request.jobOptionsXml, request.optionDefaultsXml);
    // Takes parts in order until the first fixed document sequence; anything else is skipped, and
    // running out of parts is an error.
    for (;;) {
        ComPtr<IUnknown> part;
        ComPtr<IFixedDocumentSequence> sequence;
        ComPtr<IPartPrintTicket> partTicket;
        if (FAILED(provider->GetXpsPart(part.Put())) || !part) {
            *error = "the package has no document sequence to read the job's settings from";
            return false;
        }
        if (FAILED(part->QueryInterface(IFixedDocumentSequence::kIid, sequence.PutVoid())))
            continue;
        // A sequence without a ticket succeeds with *ticket untouched (empty here); otherwise the
        // result is whether its text could be read.
        return FAILED(sequence->GetPrintTicket(partTicket.Put())) || !partTicket ||
               SUCCEEDED(ReadPartText(partTicket.Get(), ticket));
    }
}

} // namespace

bool AskBookletSides(JobRequest* request, std::string* error)
{
    std::string jobTicket;
    if (!RequestedJobTicket(*request, &jobTicket, error))
        return false;
    // The job's ticket over the user's, as the filters merge them; the user's carries no N-up.
    BindingSettings binding;
    DuplexSettings duplex;
    NUpSettings nUp;
    // The defaults are read first and the job ticket second, so the job's values win.
    for (const std::string* ticket : {&request->optionDefaultsXml, &jobTicket}) {
        if (ticket->empty())
            continue;
        ReadTicketRecord(*ticket, ReadBindingSettings, &binding);
        ReadTicketRecord(*ticket, ReadDuplexSettings, &duplex);
    }
    if (!jobTicket.empty())
        ReadTicketRecord(jobTicket, ReadNUpSettings, &nUp);
    // Booklet and duplex are settled together before the booklet is tested, as the layout filter
    // does.
    ReconcileDuplexAndBooklet(&duplex, &binding);
    // No change is made when there is no booklet, or when the job ticket already asks for more
    // than one page a sheet.
    if (!binding.Booklet() || (nUp.featureState == FeatureState::Job && nUp.pagesPerSheet > 1))
        return true;
    std::string merged;
    // The two-up feature goes under the request's own options, which keep precedence over it.
    if (FAILED(MergeJobTicket(request->jobOptionsXml, kTwoPagesASide, &merged, error)))
        return false;
    request->jobOptionsXml = std::move(merged);
    return true;
}
