#pragma once
// The job's submission time given on the command line.
#include <cstdint>
#include <string>

// Reads an ISO 8601 date and time, "YYYY-MM-DDTHH:MM[:SS]" (a blank may stand for the T),
// followed by "Z" or "+HH:MM"/"-HH:MM" for a time in that offset, else taken in local time.
// False with a one-line *error for anything else or a date that does not exist.
bool ParseJobTime(const std::string& text, std::int64_t* unixSeconds, std::string* error);
