#pragma once
// The line of text a header/footer prints: the date and time of the job in the ticket's formats,
// then the user's name or the custom identification text, joined by blanks. The job's time,
// the language module's names and the user's name are handed in, so the text is built the same
// way whatever provides them.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "prep/overlay/OverlayFormatCheck.h"
#include "tickets/HeaderFooterRecord.h"
#include "tickets/JobInfoRecord.h"

// The first string ids of the language module's names, from the text "t0,t1,t2,t3,t4": weekday
// names for the code w (t0 + weekday, Sunday 0) and W (t1 + weekday), month names (t2 + month − 1),
// AM/PM texts for a (t3 + hour / 12) and A (t4 + hour / 12).
struct DateTimeStringIds {
    std::uint32_t first[5] = {};

    friend bool operator==(const DateTimeStringIds&, const DateTimeStringIds&) = default;
};
// All five stay 0 unless the text has a fifth piece.
DateTimeStringIds ParseDateTimeIds(std::string_view text);

// Loads the language module's string id into *text (UTF-8); a failure when the module lacks it.
using OverlayStringLookup = std::function<HRESULT(std::uint32_t id, std::string* text)>;

// What the text is built from besides the record.
struct HeaderFooterTextSources {
    std::tm time{};                // the job's submission time in local time
    bool hasPrinter = false;       // without the printer there is no date or time to print
    DateTimeStringIds ids;
    OverlayStringLookup lookup;    // may be empty when the record prints no names
    std::string jobUserName;       // the spooler's user of the job, for "UserName" without DefaultUserName
};

// The values of a data format's codes, at most four. A date name that cannot be loaded ends the
// walk with the lookup's failure; a missing AM/PM text is "AM" before noon and "PM" after.
HRESULT MakeOverlayFieldValues(std::string_view dataFormat, bool isDate, const HeaderFooterTextSources& sources,
                               std::vector<OverlayFieldValue>* values);

// The header/footer's text. E_INVALIDARG with *formatFault (one line) when a date or time format
// does not fit the values of its data format; a failed name lookup is returned as it is.
HRESULT BuildHeaderFooterText(const HeaderFooterRecord& record, const JobInfoRecord& jobInfo,
                              const HeaderFooterTextSources& sources, std::string* text, std::string* formatFault);
