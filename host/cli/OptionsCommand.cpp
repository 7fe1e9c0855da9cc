/*
 * Implements the options command. It resolves the requested printer, looks it up in the printer
 * registry, gets its job options from ListJobOptions, and writes them to stdout as lines or as
 * JSON. KindName and JsonString serve the two formatters, ListingText and ListingJson, which only
 * lay out the listing.
 */
#include "host/cli/OptionsCommand.h"

#include <cstdio>

#include "host/runner/PrinterSetup.h"
#include "host/runner/ProgramPaths.h"
#include "platform/printticket/PrinterRegistry.h"

namespace {

using joboptions::OptionKind;
using joboptions::OptionListing;

const char* KindName(OptionKind kind)
{
    switch (kind) {
    case OptionKind::kChoice: return "choice";
    case OptionKind::kText: return "text";
    case OptionKind::kLength: return "length";
    case OptionKind::kInteger: return "integer";
    case OptionKind::kColour: return "colour";
    case OptionKind::kFile: return "file";
    }
    // Reached only by a value outside the enumerators, which then prints as text.
    return "text";
}

std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    // Reads unsigned char so that bytes from 0x80 up, as in UTF-8, pass unchanged instead of
    // comparing as negative and being escaped as control characters.
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// One line per option: "name/Label: v1 *v2 v3" for a choice, the default marked as lpoptions does
// (and what else it takes in brackets);
// "name/Label: <kind> range (default d)" for the others.
std::string ListingText(const std::vector<OptionListing>& listings)
{
    std::string text;
    for (const OptionListing& listing : listings) {
        text += listing.name + "/" + listing.label + ":";
        if (listing.kind == OptionKind::kChoice) {
            for (const std::string& value : listing.values)
                text += (value == listing.defaultValue ? " *" : " ") + value;
            if (!listing.range.empty())
                text += " (" + listing.range + ")";
        } else {
            text += std::string(" <") + KindName(listing.kind) + "> " + listing.range;
            if (!listing.defaultValue.empty())
                text += " (default " + listing.defaultValue + ")";
        }
        text += "\n";
    }
    return text;
}

std::string ListingJson(const std::string& printer, const std::vector<OptionListing>& listings)
{
    std::string text = "{\n  \"printer\": " + JsonString(printer) + ",\n  \"options\": [";
    for (std::size_t i = 0; i < listings.size(); ++i) {
        const OptionListing& listing = listings[i];
        // A comma goes before every entry but the first, so the array has no trailing comma.
        text += std::string(i ? "," : "") + "\n    {\"name\": " + JsonString(listing.name) + ", \"label\": " +
                JsonString(listing.label) + ", \"type\": " + JsonString(KindName(listing.kind));
        if (listing.kind == OptionKind::kChoice) {
            text += ", \"values\": [";
            for (std::size_t v = 0; v < listing.values.size(); ++v)
                text += (v ? ", " : "") + JsonString(listing.values[v]);
            text += "]";
            if (!listing.range.empty())
                text += ", \"range\": " + JsonString(listing.range);
        } else {
            text += ", \"range\": " + JsonString(listing.range);
        }
        // An empty default becomes JSON null, so it cannot be told apart from a default that is
        // the empty string.
        text += ", \"default\": " + (listing.defaultValue.empty() ? std::string("null") : JsonString(listing.defaultValue)) + "}";
    }
    return text + "\n  ]\n}\n";
}

} // namespace

int RunOptionsCommand(const OptionsListRequest& request)
{
    std::string printerName, error;
    // A printer that cannot be resolved is a usage error, so it exits with 2 and prints the
    // message ResolvePrinter wrote.
    if (!ResolvePrinter(request.printer, ShippedPrintersDirectory(), &printerName, &error)) {
        std::fprintf(stderr, "xpschain: %s\n", error.c_str());
        return 2;
    }
    const auto printer = printschema::CPrinterRegistry::Instance().Find(printerName);
    if (!printer) {
        std::fprintf(stderr, "xpschain: the printer '%s' is not known\n", printerName.c_str());
        return 2;
    }
    const std::vector<OptionListing> listings = joboptions::ListJobOptions(*printer);
    // JSON names the printer by its registry name, not by the argument as given.
    const std::string text = request.json ? ListingJson(printer->name, listings) : ListingText(listings);
    std::fputs(text.c_str(), stdout);
    // Exits with 0 even when the printer offers no options.
    return 0;
}
