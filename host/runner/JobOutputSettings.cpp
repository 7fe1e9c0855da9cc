/*
 * Reads the output choices of a PrintTicket into a JobOutputSettings: sides, booklet binding, page
 * ranges, odd or even sides, reverse order, copies and collation. Each setting is changed only
 * when the ticket names it, so reading the printer's defaults and then the job's ticket lays the
 * second over the first. ChoosesOrReorders then tells the caller whether the request picks or
 * reorders sides.
 */
#include "host/runner/JobOutputSettings.h"

#include <algorithm>

#include "host/options/TicketFragments.h"
#include "platform/printticket/TicketNode.h"
#include "platform/printticket/TicketReader.h"

namespace {

using printschema::Keyword;
using printschema::PsKind;
using printschema::PsName;
using printschema::PsNode;

const PsName kPrivateRanges = joboptions::Private("JobPageRanges");
const PsName kPrivatePageSet = joboptions::Private("JobPageSet");

// The local name of the option chosen for a top-level feature; empty when the ticket has none.
std::string Chosen(const PsNode& root, const PsName& feature)
{
    const PsNode* option = printschema::SelectedOption(root, feature);
    return option ? option->name.local : std::string();
}

} // namespace

bool JobOutputSettings::ChoosesOrReorders() const
{
    // Copies and collation are left out: they repeat the sides rather than choose or reorder them.
    return !request.ranges.empty() || request.pageSet != PageSet::kAll || request.reverse;
}

bool ReadJobOutputSettings(const std::string& ticketXml, JobOutputSettings* settings, std::string* error)
{
    PsNode root;
    if (FAILED(printschema::ReadPrintSchemaDocument(ticketXml, "PrintTicket", &root, error)))
        return false;
    OutputRequest& request = settings->request;
    if (const std::string sides = Chosen(root, Keyword("JobDuplexAllDocumentsContiguously")); !sides.empty())
        request.twoSided = sides != "OneSided";
    if (const std::string binding = Chosen(root, Keyword("JobBindAllDocuments")); !binding.empty())
        settings->booklet = binding == "Booklet" || binding == "BookletReverseFlip";
    // An empty value clears ranges an earlier ticket set, meaning every page again; a nonempty one
    // such as "1,3-5" must parse, else the whole read fails and settings may already hold the
    // sides and binding read above.
    if (const PsNode* ranges = root.Find(PsKind::kParameterInit, kPrivateRanges); ranges && ranges->Value()) {
        const std::string& text = ranges->Value()->text;
        const auto parsed = text.empty() ? std::optional<std::vector<PageRange>>(std::vector<PageRange>()) : ParsePageRanges(text);
        if (!parsed) {
            *error = "its page ranges '" + text + "' are no list of pages such as 1,3-5,16";
            return false;
        }
        request.ranges = *parsed;
        settings->ranges = text;
    }
    if (const std::string set = Chosen(root, kPrivatePageSet); !set.empty())
        request.pageSet = set == "Odd" ? PageSet::kOdd : set == "Even" ? PageSet::kEven : PageSet::kAll;
    if (const std::string order = Chosen(root, Keyword("JobPageOrder")); !order.empty())
        request.reverse = order == "Reverse";
    if (const PsNode* copies = root.Find(PsKind::kParameterInit, Keyword("JobCopiesAllDocuments")))
        if (const auto count = printschema::IntegerOf(root, *copies))
            request.copies = static_cast<std::uint32_t>(std::clamp<std::int64_t>(*count, 1, kMostCopies));
    // DocumentCollate wins over JobCollateAllDocuments when both are chosen; any option other than
    // Uncollated collates.
    std::string collate = Chosen(root, Keyword("DocumentCollate"));
    if (collate.empty())
        collate = Chosen(root, Keyword("JobCollateAllDocuments"));
    if (!collate.empty())
        request.collate = collate != "Uncollated";
    return true;
}
