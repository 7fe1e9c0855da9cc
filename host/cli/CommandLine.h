#pragma once
// The command line of xpschain: which command, and the options of a print job.
#include <string>
#include <utility>
#include <vector>

#include "host/options/JobOptions.h"

enum class Command { kHelp, kVersion, kPrint, kOptions, kPreview };

// What print writes (--format): chosen by the output's name (".pdf" a PDF, ".xps" or ".oxps" an
// XPS package, anything else what the pipeline's last filter writes), or named outright.
enum class OutputFormat { kByName, kDevice, kXps, kPdf };

struct PrintOptions {
    std::string input;             // the job, an XPS or OpenXPS package
    std::string output;            // -o: the package or the device data
    std::string printer;           // --printer: a registered name or a printer description file
    std::string userTicket;        // --user-ticket: a PrintTicket file
    std::string jobTicket;         // --job-ticket: a PrintTicket file of job settings
    std::string stopAfter;         // --stop-after: the last filter to run
    OutputFormat format = OutputFormat::kByName;  // --format pdf|xps|device
    std::string driverDirectory;   // --driver-dir
    std::string pipeline;          // --pipeline: a pipeline configuration file
    std::string pluginDirectory;   // --plugin-dir
    std::vector<std::pair<std::string, std::string>> properties;  // --property NAME=VALUE
    std::string jobUser;           // --job-user: the job's user (default: the invoking user)
    std::string jobTime;           // --job-time: the job's submission time, ISO 8601 (default: now)
    std::vector<joboptions::JobOption> jobOptions;                 // --option, -O NAME=VALUE
    bool quiet = false;
    bool assumeYes = false;        // --yes: the manual-duplex program asks nothing
};

// xpschain options: the job options of a printer.
struct OptionsListRequest {
    std::string printer;  // --printer, as for print
    bool json = false;    // --json: for programs
};

struct CommandLine {
    Command command = Command::kHelp;
    PrintOptions print;  // print, and preview (whose -o is the picture)
    OptionsListRequest options;
};

// False with a one-line *error for an unknown command or option, a missing value or argument.
// Options take their value as the next argument or after '='.
bool ParseCommandLine(const std::vector<std::string>& arguments, CommandLine* line, std::string* error);

// The text of --help.
std::string UsageText();
