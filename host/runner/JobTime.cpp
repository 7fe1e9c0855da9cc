/*
 * Turns the --job-time text into seconds since 1970 UTC. Digits and Expect move one cursor through
 * the fixed shape, then an optional Z or ±HH:MM is read. A time with an offset is converted by
 * calendar arithmetic in DaysFromCivil, one without goes through mktime in the local zone.
 * ValidDate rejects days the month does not have.
 */
#include "host/runner/JobTime.h"

#include <cctype>
#include <cstring>
#include <ctime>

namespace {

// Reads exactly count digits at text[*at].
bool Digits(const std::string& text, std::size_t* at, int count, int* value)
{
    *value = 0;
    for (int i = 0; i < count; ++i, ++*at) {
        if (*at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[*at])))
            return false;
        *value = *value * 10 + (text[*at] - '0');
    }
    return true;
}

bool Expect(const std::string& text, std::size_t* at, const char* choices)
{
    if (*at >= text.size() || !std::strchr(choices, text[*at]))
        return false;
    ++*at;
    return true;
}

// Days from 1970-01-01 to the date (proleptic Gregorian calendar).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day)
{
    // Years are counted from March so the leap day falls last. Traced for 1970-01-01: year 1969,
    // era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080, and 4·146097 + 135080 − 719468 gives
    // 0.
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    // March is month 0 here: (153·0+2)/5 = 0; January is 10: 1532/5 = 306.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

bool ValidDate(int year, int month, int day)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1)
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // 2000 and 2024 are leap, 1900 is not: 1900-02-29 fails.
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

} // namespace

bool ParseJobTime(const std::string& text, std::int64_t* unixSeconds, std::string* error)
{
    std::size_t at = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    const bool shape = Digits(text, &at, 4, &year) && Expect(text, &at, "-") && Digits(text, &at, 2, &month) &&
                       Expect(text, &at, "-") && Digits(text, &at, 2, &day) && Expect(text, &at, "T ") &&
                       Digits(text, &at, 2, &hour) && Expect(text, &at, ":") && Digits(text, &at, 2, &minute) &&
                       (at >= text.size() || text[at] != ':' || (++at, Digits(text, &at, 2, &second)));
    bool hasOffset = false;
    int offsetSeconds = 0;
    bool tail = shape;
    if (tail && at < text.size()) {
        hasOffset = true;
        // Z counts only as the last character; "Z " falls to the signed branch and fails.
        if (text[at] == 'Z' && at + 1 == text.size()) {
            ++at;
        } else {
            // The sign is read before Expect moves the cursor; a character other than + or - fails
            // Expect, and the sign then goes unused.
            const int sign = text[at] == '-' ? -1 : 1;
            int offsetHours = 0, offsetMinutes = 0;
            tail = Expect(text, &at, "+-") && Digits(text, &at, 2, &offsetHours) && Expect(text, &at, ":") &&
                   Digits(text, &at, 2, &offsetMinutes) && at == text.size() && offsetHours <= 23 && offsetMinutes <= 59;
            offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
        }
    }
    // Second 60 is refused, as is hour 24.
    if (!tail || !ValidDate(year, month, day) || hour > 23 || minute > 59 || second > 59) {
        *error = "--job-time needs a date and time such as 2009-03-05T14:30:00 (with Z or +HH:MM for an offset), not '" +
                 text + "'";
        return false;
    }
    if (hasOffset) {
        *unixSeconds = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offsetSeconds;
        return true;
    }
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // -1 lets mktime decide from the zone's rules whether daylight saving applies.
    local.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&local);
    if (seconds == static_cast<std::time_t>(-1)) {
        *error = "--job-time '" + text + "' is no time of this computer's time zone";
        return false;
    }
    *unixSeconds = seconds;
    return true;
}
