#include "host/options/JobOptions.h"

#include <map>

#include "host/options/JobOptionTable.h"
#include "host/options/OptionValues.h"
#include "host/options/TicketFragments.h"
#include "host/options/TicketOverlay.h"
#include "platform/printticket/TicketWriter.h"

namespace joboptions {

namespace {

using printschema::Keyword;
using printschema::PrinterDescription;
using printschema::PsKind;
using printschema::PsNode;
using printschema::PsValue;

const OptionEntry* FindEntry(std::string_view name)
{
    for (const OptionEntry& entry : JobOptionTable())
        if (entry.name == name)
            return &entry;
    return nullptr;
}

std::string Joined(const std::vector<std::string>& values)
{
    std::string text;
    for (const std::string& value : values)
        text += (text.empty() ? "" : ", ") + value;
    return text;
}

std::string PrinterWords(const PrinterDescription& printer) { return "the printer '" + printer.name + "'"; }

// The ticket pieces of one option; false with *error naming it.
bool OptionPieces(const OptionEntry& entry, const PrinterDescription& printer, const std::string& value, PsNode* pieces,
                  std::string* error)
{
    const std::string given = std::string(entry.name) + "=" + value;
    if (entry.kind == OptionKind::kChoice) {
        std::string standard;
        const std::vector<OptionChoice> choices = entry.choices(printer, &standard);
        if (choices.empty()) {
            *error = given + ": " + PrinterWords(printer) + " does not offer " + std::string(entry.name);
            return false;
        }
        std::vector<std::string> offered;
        for (const OptionChoice& choice : choices) {
            bool match = SameWord(choice.value, value);
            for (const std::string& alias : choice.aliases)
                match = match || SameWord(alias, value);
            if (match) {
                *pieces = choice.pieces;
                return true;
            }
            offered.push_back(choice.value);
        }
        std::string reason;
        *pieces = TicketRoot();
        if (entry.apply && entry.apply(printer, value, pieces, &reason))
            return true;
        if (!reason.empty()) {
            *error = given + " cannot be taken: " + reason;
            return false;
        }
        *error = given + " is not offered: " + PrinterWords(printer) + " offers " + std::string(entry.name) + " " + Joined(offered);
        return false;
    }
    OptionListing listing;
    if (!entry.describe(printer, &listing)) {
        *error = given + ": " + PrinterWords(printer) + " does not offer " + std::string(entry.name);
        return false;
    }
    std::string reason;
    *pieces = TicketRoot();
    if (!entry.apply(printer, value, pieces, &reason)) {
        *error = given + " cannot be taken: " + reason;
        return false;
    }
    return true;
}

// A booklet value that asks for none: "off" and the other ways of saying no.
bool NoBooklet(std::string_view value) { return SameWord(value, "off") || SameWord(value, "no") || SameWord(value, "false"); }

bool Given(const std::map<std::string, std::string, std::less<>>& given, std::string_view name, std::string* value)
{
    const auto found = given.find(name);
    if (found == given.end())
        return false;
    *value = found->second;
    return true;
}

// Options that ask for settings excluding each other; false with *error naming them.
bool CheckTogether(const std::map<std::string, std::string, std::less<>>& given, std::string* error)
{
    std::string booklet, binding, header, footer;
    Given(given, "booklet", &booklet);
    if (!booklet.empty() && !NoBooklet(booklet) && Given(given, "binding", &binding)) {
        *error = "booklet=" + booklet + " and binding=" + binding + " ask for two bindings: give one of them";
        return false;
    }
    std::string sides;
    if (!booklet.empty() && !NoBooklet(booklet) && Given(given, "sides", &sides) && !SameWord(sides, "two-sided-short-edge")) {
        *error = "booklet=" + booklet + " prints both sides of each sheet, turned on the short edge: sides=" + sides +
                 " does not go with it";
        return false;
    }
    if (Given(given, "header", &header) && Given(given, "footer", &footer) && !header.empty() && !SameWord(header, "none") &&
        !footer.empty() && !SameWord(footer, "none")) {
        *error = "header=" + header + " and footer=" + footer + ": a job prints one line, at the top or at the bottom";
        return false;
    }
    return true;
}

// manual-duplex=on: the two-sided option that sides chose waits for the user to turn the stack:
// DuplexMode Manual, which the layout filter and the device converter read.
bool ApplyManualDuplex(const std::map<std::string, std::string, std::less<>>& given, PsNode* ticket, std::string* error)
{
    std::string manual, sides;
    if (!Given(given, "manual-duplex", &manual) || !(SameWord(manual, "on") || SameWord(manual, "true") || SameWord(manual, "yes")))
        return true;
    PsNode* feature = ticket->Find(PsKind::kFeature, Keyword("JobDuplexAllDocumentsContiguously"));
    PsNode* option = feature ? feature->Find(PsKind::kOption, Keyword("TwoSidedLongEdge")) : nullptr;
    if (feature && !option)
        option = feature->Find(PsKind::kOption, Keyword("TwoSidedShortEdge"));
    if (!option) {
        *error = "manual-duplex=" + manual + " needs sides=two-sided-long-edge or sides=two-sided-short-edge";
        return false;
    }
    SetScored(option, Keyword("DuplexMode"), PsValue::String("Manual"));
    return true;
}

} // namespace

bool ParseJobOption(std::string_view text, JobOption* option, std::string* error)
{
    const std::size_t equals = text.find('=');
    if (equals == 0 || text.empty()) {
        *error = "an option is NAME=VALUE or NAME, not '" + std::string(text) + "'";
        return false;
    }
    // A name alone is a boolean set, as lp takes "-o mirror".
    option->name = std::string(text.substr(0, equals));
    option->value = equals == std::string_view::npos ? "true" : std::string(text.substr(equals + 1));
    return true;
}

JobOption OptionOfPpdName(const JobOption& option)
{
    if (option.name == "PageSize" || option.name == "PageRegion")
        return {"media", option.value};
    if (option.name == "Duplex") {
        static const std::pair<const char*, const char*> kSides[] = {
            {"None", "one-sided"}, {"DuplexNoTumble", "two-sided-long-edge"}, {"DuplexTumble", "two-sided-short-edge"}};
        for (const auto& [choice, sides] : kSides)
            if (SameWord(option.value, choice))
                return {"sides", sides};
        return {"sides", option.value};
    }
    return option;
}

bool IsJobOptionName(std::string_view name)
{
    return FindEntry(OptionOfPpdName({std::string(name), {}}).name) != nullptr;
}

std::vector<OptionListing> ListJobOptions(const PrinterDescription& printer)
{
    std::vector<OptionListing> listings;
    for (const OptionEntry& entry : JobOptionTable()) {
        OptionListing listing{std::string(entry.name), std::string(entry.label), entry.kind, {}, {}, {}};
        if (entry.kind == OptionKind::kChoice) {
            for (const OptionChoice& choice : entry.choices(printer, &listing.defaultValue))
                listing.values.push_back(choice.value);
            if (listing.values.empty())
                continue;
            if (entry.describe)
                entry.describe(printer, &listing);
        } else if (!entry.describe(printer, &listing)) {
            continue;
        }
        listings.push_back(std::move(listing));
    }
    return listings;
}

bool JobOptionsToTicket(const std::vector<JobOption>& options, const PrinterDescription& printer, std::string* ticketXml,
                        std::string* error)
{
    // The last value of an option counts, as with lp.
    std::map<std::string, std::string, std::less<>> given;
    for (const JobOption& named : options) {
        const JobOption option = OptionOfPpdName(named);
        if (!FindEntry(option.name)) {
            *error = "unknown option '" + option.name + "' ('xpschain options' lists the options of a printer)";
            return false;
        }
        given[option.name] = option.value;
    }
    if (!CheckTogether(given, error))
        return false;
    // In the table's order, so that the ticket does not depend on the order of the command line.
    PsNode ticket = TicketRoot();
    // A booklet is folded from sheets printed on both sides, turned on the short edge: the layout
    // filter binds an explicitly one-sided or long-edge job at the left instead, and a complete
    // job ticket always says one or the other.
    std::string booklet;
    if (Given(given, "booklet", &booklet) && !NoBooklet(booklet) && !given.count("sides"))
        given["sides"] = "two-sided-short-edge";
    // Copies typed without a word on collation are collated, as CUPS documents; a package's own
    // ticket often says Uncollated for its one copy.
    if (given.count("copies") && !given.count("collate") && !given.count("multiple-document-handling") &&
        printer.FindFeature(Keyword("DocumentCollate")))
        given["collate"] = "true";
    for (const OptionEntry& entry : JobOptionTable()) {
        std::string value;
        if (!Given(given, entry.name, &value))
            continue;
        PsNode pieces;
        if (!OptionPieces(entry, printer, value, &pieces, error))
            return false;
        OverlayTicket(&ticket, pieces);
    }
    if (!ApplyManualDuplex(given, &ticket, error))
        return false;
    *ticketXml = printschema::WritePrintSchemaDocument(ticket);
    return true;
}

} // namespace joboptions
