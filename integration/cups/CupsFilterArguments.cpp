/*
 * Turns the argument vector CUPS hands a filter into a CupsFilterArguments record and splits its
 * option text into ordered name/value pairs. ParseCupsFilterArguments checks the count, then the
 * job id and copies through ParsePositive, and passes argv[5] to ParseCupsOptions, which reads
 * each value after '=' with ReadValue.
 */
#include "integration/cups/CupsFilterArguments.h"

#include <charconv>
#include <cctype>

namespace {

// Accepts only a whole decimal number above zero: "3x" fails because last stops before end, "0"
// fails the final test, and "-1" or an overflowing number fail in from_chars.
bool ParsePositive(const std::string& text, unsigned* value)
{
    const char* end = text.data() + text.size();
    const auto [last, ec] = std::from_chars(text.data(), end, *value);
    return !text.empty() && ec == std::errc() && last == end && *value > 0;
}

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// One value from position i: quoted parts and backslash escapes joined, up to unquoted space.
std::string ReadValue(const std::string& text, std::size_t& i)
{
    std::string value;
    while (i < text.size() && !IsSpace(text[i])) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            value += text[i + 1];
            i += 2;
        } else if (c == '"' || c == '\'') {
            // Inside quotes, spaces and the other kind of quote are kept; a quote never closed
            // runs to the end of the text, so 'a b'c gives "a bc".
            for (++i; i < text.size() && text[i] != c; ++i) {
                if (text[i] == '\\' && i + 1 < text.size())
                    ++i;
                value += text[i];
            }
            if (i < text.size())
                ++i;  // the closing quote
        } else {
            value += c;
            ++i;
        }
    }
    return value;
}

} // namespace

bool ParseCupsFilterArguments(const std::vector<std::string>& argv, CupsFilterArguments* arguments, std::string* error)
{
    // Six entries are the queue name and five fields; a seventh names the job's file.
    if (argv.size() < 6 || argv.size() > 7) {
        *error = "usage: " + (argv.empty() ? std::string("xpschain-cups") : argv[0]) +
                 " job-id user title copies options [file]";
        return false;
    }
    CupsFilterArguments parsed;
    parsed.printer = argv[0];
    if (!ParsePositive(argv[1], &parsed.jobId)) {
        *error = "the job id '" + argv[1] + "' is not a positive number";
        return false;
    }
    parsed.user = argv[2];
    parsed.title = argv[3];
    if (!ParsePositive(argv[4], &parsed.copies)) {
        *error = "the number of copies '" + argv[4] + "' is not a positive number";
        return false;
    }
    parsed.options = ParseCupsOptions(argv[5]);
    if (argv.size() == 7)
        parsed.file = argv[6];
    *arguments = std::move(parsed);
    return true;
}

std::vector<std::pair<std::string, std::string>> ParseCupsOptions(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> options;
    std::size_t i = 0;
    for (;;) {
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        if (i >= text.size())
            break;
        std::string name;
        while (i < text.size() && !IsSpace(text[i]) && text[i] != '=')
            name += text[i++];
        if (i < text.size() && text[i] == '=') {
            ++i;
            options.emplace_back(std::move(name), ReadValue(text, i));
        } else if (name.size() > 2 && name.compare(0, 2, "no") == 0) {
            options.emplace_back(name.substr(2), "false");
        } else if (!name.empty()) {
            options.emplace_back(std::move(name), "true");
        }
    }
    return options;
}
