/*
 * Lists a processed package's pages, part by part, with the chain's package reader: each page's
 * size, whether its ticket asks for a poster, and the job's sidedness. SheetPages then turns that
 * list into the pages to draw. The user's ticket is read before the sequence's, so the job's
 * values win; for sidedness the user's ticket is only a fallback.
 */
#include "host/render/SheetList.h"

#include <unordered_map>

#include "host/package/PackageReader.h"
#include "host/render/TicketRecord.h"
#include "host/runner/JobOutputSettings.h"
#include "host/runner/JobTicketOverride.h"
#include "markup/FixedPageShape.h"
#include "markup/PartMarkup.h"
#include "tickets/DuplexSettings.h"
#include "tickets/PosterSettings.h"

namespace {

// Whether the ticket's duplex setting is two-sided; false when it has none.
bool TwoSidedTicket(const std::string& text, bool* twoSided)
{
    // False, with *twoSided untouched, for an empty or unreadable ticket or one with no duplex
    // feature, so the caller can fall back to another ticket.
    DuplexSettings duplex;
    if (text.empty() || !ReadTicketRecord(text, ReadDuplexSettings, &duplex) || duplex.featureState == FeatureState::Absent)
        return false;
    *twoSided = duplex.On();
    return true;
}

// The copies and their collation that the ticket names over those *list holds.
void ReadCopies(const std::string& text, SheetList* list)
{
    // Starting from the current values keeps them when the ticket names no copies or collation, or
    // cannot be read.
    JobOutputSettings settings;
    settings.request.copies = list->copies;
    settings.request.collate = list->collate;
    std::string ignored;
    if (text.empty() || !ReadJobOutputSettings(text, &settings, &ignored))
        return;
    list->copies = settings.request.copies;
    // A booklet turns collation on, whatever the ticket's collate says.
    list->collate = settings.request.collate || settings.booklet;
}

bool PosterTicket(IPartPrintTicket* ticket)
{
    // A ticket whose text cannot be read, or that asks for fewer than one sheet per page, counts
    // as no poster.
    std::string text;
    PosterSettings poster;
    // Most tickets ask for no poster: those are known without reading them as tickets.
    return SUCCEEDED(ReadPartText(ticket, &text)) && text.find("PagePoster") != std::string::npos &&
           ReadTicketRecord(text, ReadPosterSettings, &poster) && poster.sheetsPerPage >= 1;
}

} // namespace

bool ReadSheetList(const std::string& path, const std::string& userTicketXml, SheetList* list, std::string* error,
                   const std::function<bool()>& stopped)
{
    ComPtr<IXpsDocumentProvider> provider;
    PackageError packageError;
    if (FAILED(OpenXpsPackage(path, &provider, &packageError))) {
        *error = packageError.Failed() ? packageError.Text() : "cannot read the sheets";
        return false;
    }
    ReadCopies(userTicketXml, list);
    bool jobSaysSides = false;
    // Pages share their tickets: each is read once.
    std::unordered_map<IPartPrintTicket*, bool> posterTickets;
    // Holding each cached ticket keeps the map's pointer keys alive, so a freed ticket's address
    // cannot be reused by another ticket and match a stale entry.
    std::vector<ComPtr<IPartPrintTicket>> keptTickets;
    for (;;) {
        if (stopped && stopped()) {
            *error = "interrupted";
            return false;
        }
        ComPtr<IUnknown> part;
        if (FAILED(provider->GetXpsPart(part.Put()))) {
            const PackageError failure = LastPackageError(provider.Get());
            *error = failure.Failed() ? failure.Text() : "cannot read the sheets";
            return false;
        }
        // A null part on success is the end of the package.
        if (!part)
            break;
        ComPtr<IFixedDocumentSequence> sequence;
        ComPtr<IFixedPage> page;
        ComPtr<IPartPrintTicket> ticket;
        std::string text;
        if (SUCCEEDED(part->QueryInterface(IFixedDocumentSequence::kIid, sequence.PutVoid()))) {
            // jobSaysSides is set only when the sequence has a ticket that reads and names duplex;
            // only then is list->twoSided set from it.
            jobSaysSides = SUCCEEDED(sequence->GetPrintTicket(ticket.Put())) && ticket && SUCCEEDED(ReadPartText(ticket.Get(), &text)) &&
                           TwoSidedTicket(text, &list->twoSided);
            ReadCopies(text, list);
            continue;
        }
        // Parts other than the sequence and pages are passed over.
        if (FAILED(part->QueryInterface(IFixedPage::kIid, page.PutVoid())))
            continue;
        SheetSide side;
        // A page with no positive start size keeps 0 by 0.
        if (FixedPageGeometry geometry; ReadFixedPageStartGeometry(page.Get(), &geometry) && geometry.width && geometry.height &&
                                        *geometry.width > 0 && *geometry.height > 0) {
            side.width = *geometry.width;
            side.height = *geometry.height;
        }
        if (SUCCEEDED(page->GetPrintTicket(ticket.Put())) && ticket) {
            auto known = posterTickets.find(ticket.Get());
            if (known == posterTickets.end()) {
                known = posterTickets.emplace(ticket.Get(), PosterTicket(ticket.Get())).first;
                keptTickets.push_back(ticket);
            }
            side.posterTile = known->second;
        }
        list->sides.push_back(side);
    }
    if (!jobSaysSides)
        TwoSidedTicket(userTicketXml, &list->twoSided);
    return true;
}

std::vector<PageToDraw> SheetPages(const SheetList& list)
{
    std::vector<PageToDraw> pages;
    // For example, when the job is two-sided and side 0 is a poster tile, the pages are {0, w0,
    // h0}, {blank, w0, h0}, {1, w1, h1}. When it is one-sided, the blank is left out.
    for (std::size_t i = 0; i < list.sides.size(); ++i) {
        const SheetSide& side = list.sides[i];
        pages.push_back({i, side.width, side.height});
        if (list.twoSided && side.posterTile)
            pages.push_back({PageToDraw::kBlank, side.width, side.height});
    }
    return pages;
}
