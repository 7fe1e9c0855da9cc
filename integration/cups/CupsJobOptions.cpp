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
                                    const std::vector<std::pair<std::string, std::string>>& given,
                                    const printschema::PrinterDescription& printer)
{
    std::set<std::string> known;
    for (const joboptions::OptionEntry& entry : joboptions::JobOptionTable())
        known.emplace(entry.name);
    std::map<std::string, std::string> printerDefaults;
    for (const joboptions::OptionListing& listing : joboptions::ListJobOptions(printer))
        printerDefaults[listing.name] = listing.defaultValue;

    CupsJobOptions selected;
    for (const auto& [name, value] : ppdDefaults) {
        const std::optional<joboptions::JobOption> option = FromPpdKeyword(name, value);
        if (!option || !known.count(option->name))
            continue;
        const auto printerDefault = printerDefaults.find(option->name);
        if (printerDefault != printerDefaults.end() && strcasecmp(printerDefault->second.c_str(), option->value.c_str()) == 0)
            continue;
        selected.options.push_back(*option);
    }
    for (const auto& [name, value] : given) {
        const std::optional<joboptions::JobOption> option = FromPpdKeyword(name, value);
        if (!option)
            continue;
        if (known.count(option->name))
            selected.options.push_back(*option);
        else
            selected.ignored.push_back(name);
    }
    return selected;
}
