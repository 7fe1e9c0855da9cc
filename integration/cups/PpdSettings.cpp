/*
 * Reads a PPD's text line by line, splitting each "*Keyword option: value" line. It records the
 * printer description, the watermark folder and the option names opened by OpenUI. Default lines
 * are gathered separately and kept only for offered options once the whole text is read, so a
 * Default line may come before its OpenUI.
 */
#include "integration/cups/PpdSettings.h"

#include <set>
#include <sstream>

namespace {

std::string Trim(const std::string& text)
{
    // '\r' is trimmed as well, so files with CRLF line ends read the same.
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// "*Keyword option/Text: value" split into the main keyword and the value (quotes removed).
bool SplitLine(const std::string& line, std::string* keyword, std::string* option, std::string* value)
{
    // Lines starting with "*%" are PPD comments.
    if (line.size() < 2 || line[0] != '*' || line[1] == '%')
        return false;
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos)
        return false;
    // "*OpenUI *Duplex/Two-sided: PickOne" gives keyword OpenUI, option *Duplex and value PickOne;
    // "*DefaultDuplex: None" has an empty option.
    std::string head = line.substr(1, colon - 1);
    const std::size_t space = head.find_first_of(" \t");
    *keyword = head.substr(0, space);
    *option = space == std::string::npos ? std::string() : Trim(head.substr(space));
    *option = option->substr(0, option->find('/'));
    *value = Trim(line.substr(colon + 1));
    if (value->size() >= 2 && value->front() == '"' && value->back() == '"')
        *value = value->substr(1, value->size() - 2);
    return true;
}

} // namespace

PpdSettings ReadPpdSettings(const std::string& text)
{
    PpdSettings settings;
    std::set<std::string> offered;
    std::vector<std::pair<std::string, std::string>> defaults;
    std::istringstream lines(text);
    std::string line, keyword, option, value;
    while (std::getline(lines, line)) {
        if (!SplitLine(line, &keyword, &option, &value))
            continue;
        if (keyword == kPpdPrinterKeyword)
            settings.printer = value;
        else if (keyword == kPpdWatermarkFolderKeyword)
            settings.watermarkFolder = value;
        else if (keyword == "OpenUI" && option.size() > 1)
            offered.insert(option.substr(1));  // "*Duplex" names the option Duplex
        else if (keyword.rfind("Default", 0) == 0 && keyword.size() > 7 && option.empty())
            defaults.emplace_back(keyword.substr(7), value);
    }
    for (auto& [name, choice] : defaults) {
        if (offered.count(name))
            settings.defaults.emplace_back(std::move(name), std::move(choice));
    }
    return settings;
}
