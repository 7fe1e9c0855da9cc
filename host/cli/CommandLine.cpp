/*
 * Parses the argument vector, whose first element is the command, into a CommandLine.
 * ParseCommandLine picks the command from that first argument. It hands print and preview to
 * ParsePrint and options to ParseOptionsList; each fills its own part of CommandLine and stops at
 * the first error with a one-line message. A help flag anywhere after print, options or preview
 * wins over everything else. UsageText supplies the help text.
 */
#include "host/cli/CommandLine.h"

#include <map>

namespace {

// The options of print that take a value, and where the value goes.
using Field = std::string PrintOptions::*;
// Each option here copies its value as given into one PrintOptions string. A repeated option
// overwrites the earlier value, so the last one wins. std::less<> allows lookup without building a
// key.
const std::map<std::string, Field, std::less<>> kValueOptions = {
    {"-o", &PrintOptions::output},
    {"--output", &PrintOptions::output},
    {"--printer", &PrintOptions::printer},
    {"--user-ticket", &PrintOptions::userTicket},
    {"--job-ticket", &PrintOptions::jobTicket},
    {"--stop-after", &PrintOptions::stopAfter},
    {"--driver-dir", &PrintOptions::driverDirectory},
    {"--pipeline", &PrintOptions::pipeline},
    {"--plugin-dir", &PrintOptions::pluginDirectory},
    {"--job-user", &PrintOptions::jobUser},
    {"--job-time", &PrintOptions::jobTime},
};

bool ParseOutputFormat(const std::string& value, OutputFormat* format, std::string* error)
{
    // Exact, case-sensitive names only; "PDF" is refused.
    const std::pair<const char*, OutputFormat> formats[] = {
        {"pdf", OutputFormat::kPdf}, {"xps", OutputFormat::kXps}, {"device", OutputFormat::kDevice}};
    for (const auto& [name, which] : formats) {
        if (value == name) {
            *format = which;
            return true;
        }
    }
    *error = "--format takes pdf, xps or device, not '" + value + "'";
    return false;
}

// first is the index just past the command. Options and the single job file may come in any order,
// which is why the required fields are checked only after the loop.
bool ParsePrint(const std::vector<std::string>& arguments, std::size_t first, PrintOptions* options, std::string* error)
{
    for (std::size_t i = first; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Flags without a value are tested before the generic option branch, which would otherwise
        // take the next argument as their value. The match is on the whole argument, so
        // "--quiet=1" falls through and is refused as an unknown option.
        if (argument == "--quiet" || argument == "-q") {
            options->quiet = true;
            continue;
        }
        if (argument == "--yes") {
            options->assumeYes = true;
            continue;
        }
        // size > 1 keeps a lone "-" as the job file.
        if (argument.size() > 1 && argument[0] == '-') {
            // Splits at the first '=' only: "--printer=a=b" gives the name "--printer" and the
            // value "a=b". Without '=', name is the whole argument.
            const std::size_t equals = argument.find('=');
            const std::string name = argument.substr(0, equals);
            std::string value;
            if (equals != std::string::npos) {
                value = argument.substr(equals + 1);
            } else if (i + 1 < arguments.size()) {
                // The next argument is taken as the value even when it starts with '-', so "-o
                // --quiet" sets output to "--quiet".
                value = arguments[++i];
            } else {
                *error = "option " + name + " needs a value";
                return false;
            }
            if (name == "--option" || name == "-O") {
                joboptions::JobOption option;
                // ParseJobOption fills *error itself on failure. Each -O is appended in order.
                if (!joboptions::ParseJobOption(value, &option, error))
                    return false;
                options->jobOptions.push_back(std::move(option));
                continue;
            }
            if (name == "--format") {
                if (!ParseOutputFormat(value, &options->format, error))
                    return false;
                continue;
            }
            if (name == "--property") {
                const std::size_t split = value.find('=');
                // "a=b=c" gives the name "a" and the value "b=c". "a=" is kept with an empty
                // value; "=x" and "ab" are refused.
                if (split == std::string::npos || split == 0) {
                    *error = "--property needs NAME=VALUE, not '" + value + "'";
                    return false;
                }
                options->properties.emplace_back(value.substr(0, split), value.substr(split + 1));
                continue;
            }
            const auto option = kValueOptions.find(name);
            if (option == kValueOptions.end()) {
                *error = "unknown option " + name;
                return false;
            }
            options->*(option->second) = value;
            continue;
        }
        // A second bare argument is refused rather than replacing the first.
        if (!options->input.empty()) {
            *error = "one job at a time: '" + argument + "' follows '" + options->input + "'";
            return false;
        }
        options->input = argument;
    }
    if (options->input.empty()) {
        *error = "print needs a job file";
        return false;
    }
    if (options->output.empty()) {
        *error = "print needs an output file (-o OUT)";
        return false;
    }
    return true;
}

bool ParseOptionsList(const std::vector<std::string>& arguments, OptionsListRequest* request, std::string* error)
{
    // Starts at 1 to skip the word "options".
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--json") {
            request->json = true;
        } else if (argument == "--printer" && i + 1 < arguments.size()) {
            request->printer = arguments[++i];
        } else if (argument.rfind("--printer=", 0) == 0) {
            // 10 is the length of "--printer=".
            request->printer = argument.substr(10);
        } else {
            *error = argument == "--printer" ? "option --printer needs a value" : "unknown option " + argument + " of options";
            return false;
        }
    }
    return true;
}

} // namespace

bool ParseCommandLine(const std::vector<std::string>& arguments, CommandLine* line, std::string* error)
{
    if (arguments.empty()) {
        *error = "no command given";
        return false;
    }
    const std::string& command = arguments[0];
    // Help and version are recognised only as the first argument.
    if (command == "--help" || command == "-h" || command == "help") {
        line->command = Command::kHelp;
        return true;
    }
    if (command == "--version" || command == "version") {
        line->command = Command::kVersion;
        return true;
    }
    if (command == "print") {
        line->command = Command::kPrint;
        // Scans every argument, option values included, so even "-o -h" shows help instead of
        // parsing.
        for (const std::string& argument : arguments) {
            if (argument == "--help" || argument == "-h") {
                line->command = Command::kHelp;
                return true;
            }
        }
        return ParsePrint(arguments, 1, &line->print, error);
    }
    if (command == "options" || command == "preview") {
        for (const std::string& argument : arguments) {
            if (argument == "--help" || argument == "-h") {
                line->command = Command::kHelp;
                return true;
            }
        }
        if (command == "options") {
            line->command = Command::kOptions;
            return ParseOptionsList(arguments, &line->options, error);
        }
        line->command = Command::kPreview;
        // preview shares print's parsing, so it fills line->print with the same options and the
        // same checks.
        if (ParsePrint(arguments, 1, &line->print, error))
            return true;
        // "print needs a job file" is said of preview here.
        if (error->rfind("print ", 0) == 0)
            error->replace(0, 5, "preview");
        return false;
    }
    *error = "unknown command '" + command + "'";
    return false;
}

std::string UsageText()
{
    // A raw string, so the text is printed exactly as laid out, quotes and all.
    return R"(Usage: xpschain print JOB.xps -o OUT [options]
       xpschain preview JOB.xps -o PICTURE.png [options]
       xpschain options [--printer NAME|FILE] [--json]
       xpschain --version
       xpschain --help

Runs a print job (an XPS or OpenXPS package) through the printer driver's filter chain:
preparation, order, layout, finisher and RIP filter. The output is the printer's device data,
or an XPS package when the chain stops before the RIP filter.

Options of print:
  -o, --output OUT        where the output goes; it appears only once the job went through
                          (a symbolic link is written through, to the file it leads to)
  --printer NAME|FILE     a registered printer, a printer description file to register, or
                          the name of one shipped with xpschain (office-a4-laser)
                          (default: the built-in printer)
  --user-ticket FILE      the user's PrintTicket (default: the printer's default ticket)
  --job-ticket FILE       job settings as a PrintTicket, put over the package's own job ticket:
                          how to ask for N-up, booklet or two-sided printing of one job
  -O, --option NAME=VALUE a job option by name (repeatable), put over the package's job ticket
                          and --job-ticket: number-up=4, sides=two-sided-long-edge, media=A4,
                          booklet=on, watermark=DRAFT, footer=date,user… ('xpschain options'
                          lists the options of a printer with their values)
  --stop-after FILTER     end the chain after FILTER (prepfilter, orderfilter, layoutfilter,
                          finishfilter) and write an XPS package
  --property NAME=VALUE   a pipeline property for the filters (repeatable); an integer value is
                          passed as a number, anything else as text
  --driver-dir DIR        the printer driver directory with the converter libraries
                          (default: the one installed with xpschain)
  --pipeline FILE         the pipeline configuration (default: the built-in five filters)
  --plugin-dir DIR        where the filter plug-ins are (default: those installed with xpschain)
  --job-user NAME         the user the job is printed for, as a footer names it
                          (default: the user running xpschain)
  --job-time TIME         when the job was submitted, as a header or footer dates it:
                          2009-03-05T14:30[:00] in local time, or with Z or +HH:MM
                          (default: now)
  --yes                   for manual two-sided printing: print the back sides without asking
                          the user to turn the printed stack over first
  -q, --quiet             no progress, no summary and no warnings

preview runs the chain up to the finisher and draws the sheets that would be printed as one
contact sheet (PICTURE.png), or one picture per sheet when PICTURE holds %d. It takes the
options of print except --stop-after.

options lists every job option the printer offers, its values and the printer's default (marked
*), like lpoptions -l; --json gives the same for programs.

Exit status: 0 when the job went through, 1 when it failed, 2 for a usage error,
128+N when signal N interrupted it.
)";
}
