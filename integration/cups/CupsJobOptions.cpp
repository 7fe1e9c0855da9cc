/*
 * Merges the PPD's defaults, the queue's defaults and the job's own options into one ordered list
 * for the ticket mapping. Each pair is translated by FromPpdKeyword and kept only when the job
 * option table knows the resulting name; unknown names from the queue or the job are recorded as
 * ignored, while unknown PPD defaults are dropped silently. Defaults come first and the job's own
 * choices last, so the job wins where the mapping lets the last option win.
 */
#include "integration/cups/CupsJobOptions.h"

#include <map>
#include <optional>
#include <set>
#include <strings.h>

#include "host/options/JobOptionTable.h"

namespace {

// The job option a PPD keyword stands for; nullopt for PageRegion (it repeats PageSize).
std::optional<joboptions::JobOption> FromPpdKeyword(const std::string& name, const std::string& value)
{
    if (name == "PageRegion")
        return std::nullopt;
    if (name == "PageSize")
        return joboptions::JobOption{"media", value};
    // A Duplex value other than these three is not translated and falls through as an option named
    // Duplex.
    if (name == "Duplex") {
        static const std::pair<const char*, const char*> kSides[] = {
            {"None", "one-sided"}, {"DuplexNoTumble", "two-sided-long-edge"}, {"DuplexTumble", "two-sided-short-edge"}};
        for (const auto& [choice, sides] : kSides)
            if (value == choice)
                return joboptions::JobOption{"sides", sides};
    }
    return joboptions::JobOption{name, value};
}

} // namespace

CupsJobOptions SelectCupsJobOptions(const std::vector<std::pair<std::string, std::string>>& ppdDefaults,
                                    const std::vector<std::pair<std::string, std::string>>& queueDefaults,
                                    const std::vector<std::pair<std::string, std::string>>& own,
                                    const printschema::PrinterDescription& printer)
{
    std::set<std::string> known;
    for (const joboptions::OptionEntry& entry : joboptions::JobOptionTable())
        known.emplace(entry.name);
    // A name listed twice keeps the default of its last listing.
    std::map<std::string, std::string> printerDefaults;
    for (const joboptions::OptionListing& listing : joboptions::ListJobOptions(printer))
        printerDefaults[listing.name] = listing.defaultValue;

    CupsJobOptions selected;
    std::vector<joboptions::JobOption> defaults, chosen;
    for (const auto& [name, value] : ppdDefaults) {
        const std::optional<joboptions::JobOption> option = FromPpdKeyword(name, value);
        if (!option || !known.count(option->name))
            continue;
        const auto printerDefault = printerDefaults.find(option->name);
        // Compared without case: a PPD default of A4 is left out when the printer's own default is
        // a4, since it would change nothing.
        if (printerDefault != printerDefaults.end() && strcasecmp(printerDefault->second.c_str(), option->value.c_str()) == 0)
            continue;
        defaults.push_back(*option);
    }
    auto take = [&](const std::vector<std::pair<std::string, std::string>>& given, std::vector<joboptions::JobOption>* into) {
        for (const auto& [name, value] : given) {
            const std::optional<joboptions::JobOption> option = FromPpdKeyword(name, value);
            if (!option)
                continue;
            if (known.count(option->name))
                into->push_back(*option);
            else
                selected.ignored.push_back(name);
        }
    };
    take(queueDefaults, &defaults);
    take(own, &chosen);

    // Returns the last value given for the name, matching the last-wins order of the final list.
    auto asks = [](const std::vector<joboptions::JobOption>& options, const char* name) {
        std::optional<std::string> value;
        for (const joboptions::JobOption& option : options)
            if (option.name == name)
                value = option.value;
        return value;
    };
    auto drop = [&defaults](const char* name) {
        std::erase_if(defaults, [name](const joboptions::JobOption& option) { return option.name == name; });
    };
    const std::optional<std::string> booklet = asks(chosen, "booklet");
    const std::optional<std::string> sides = asks(chosen, "sides");
    // A booklet other than "off", asked for without sides, removes every default sides entry, such
    // as a queue default of one-sided; the job's own entries are never removed.
    if (booklet && strcasecmp(booklet->c_str(), "off") != 0 && !sides)
        drop("sides");
    // Sides of two-sided-short-edge suit a booklet, so only other sides asked for without a
    // booklet remove a default booklet.
    if (sides && strcasecmp(sides->c_str(), "two-sided-short-edge") != 0 && !booklet)
        drop("booklet");
    selected.options = std::move(defaults);
    selected.options.insert(selected.options.end(), chosen.begin(), chosen.end());
    return selected;
}
