#pragma once
// The command line CUPS gives a filter: job id, user, title, copies, options and, optionally, the
// file of the job (without it the job comes on standard input).
#include <string>
#include <utility>
#include <vector>

struct CupsFilterArguments {
    std::string printer;  // argv[0]: CUPS names the filter after the queue
    unsigned jobId = 0;
    std::string user;
    std::string title;
    unsigned copies = 1;
    std::vector<std::pair<std::string, std::string>> options;  // in the order given
    std::string file;     // empty: the job is on standard input
};

// Reads argv as CUPS gives it (6 or 7 entries). False with a one-line *error when it cannot be a
// CUPS call: too few or too many arguments, a job id or copies that is no positive number.
bool ParseCupsFilterArguments(const std::vector<std::string>& argv, CupsFilterArguments* arguments, std::string* error);

// CUPS's option text: "name=value" pairs separated by spaces, values quoted with '' or "" or
// escaped with backslashes; a bare "name" is name=true and "noname" name=false (a name starting
// with "no" and given alone). Later options do not replace earlier ones here: all are kept in order.
std::vector<std::pair<std::string, std::string>> ParseCupsOptions(const std::string& text);
