/*
 * Builds the header/footer's line of text from the ticket's date and time formats and its
 * identification choice. Each data format is walked code by code into numbers and names. Names
 * come from the lookup callback at the ids parsed by ParseDateTimeIds. Each string format is
 * checked against those values and then filled in. The date, the time and the user or custom text
 * are joined with single blanks, and empty parts are left out.
 */
#include "prep/overlay/HeaderFooterText.h"

#include <charconv>
#include <new>

namespace {

// The order matches DateTimeStringIds::first: slot 0 is the short weekday's base id and slot 4 the
// long AM/PM text's.
enum IdSlot { kWeekdayShort, kWeekday, kMonth, kAmPm, kAmPmLong };

// A name from the language module at first[slot] + offset.
HRESULT LookupName(const HeaderFooterTextSources& sources, IdSlot slot, int offset, std::string* text)
{
    // An empty lookup fails every name; Name passes that failure on, while AmPmText replaces it
    // with AM or PM.
    if (!sources.lookup)
        return E_FAIL;
    return sources.lookup(sources.ids.first[slot] + static_cast<std::uint32_t>(offset), text);
}

// The AM/PM text of the hour; "AM" or "PM" when the module has none.
std::string AmPmText(const HeaderFooterTextSources& sources, IdSlot slot)
{
    // half is 0 before noon and 1 from noon on, so hour 15 looks up first[slot] + 1.
    const int half = sources.time.tm_hour / 12;
    std::string text;
    if (FAILED(LookupName(sources, slot, half, &text)))
        return half == 0 ? "AM" : "PM";
    return text;
}

// "y", "y-N" or "yN": the year, less or plus N. *at is just past the 'y'.
std::int32_t YearValue(std::string_view codes, std::size_t* at, int year)
{
    const bool minus = *at < codes.size() && codes[*at] == '-';
    const std::size_t digitsAt = *at + (minus ? 1 : 0);
    std::int32_t shift = 0;
    const char* first = codes.data() + digitsAt;
    const char* last = codes.data() + codes.size();
    // A '-' or nothing without a digit after it leaves *at unchanged and the year unshifted; the
    // '-' is then read as a code and ignored.
    if (digitsAt >= codes.size() || codes[digitsAt] < '0' || codes[digitsAt] > '9')
        return year;
    const auto [end, ec] = std::from_chars(first, last, shift);
    // A shift too long for a number still ends where its digits end.
    const char* stop = end;
    while (stop < last && *stop >= '0' && *stop <= '9')
        ++stop;
    *at = static_cast<std::size_t>(stop - codes.data());
    // An overflowing shift such as "y99999999999" leaves the year unshifted.
    if (ec != std::errc())
        return year;
    // The sum is made in 64 bits: year 100 with "y-3" gives 97, and with "y15" gives 115.
    const std::int64_t value = minus ? std::int64_t(year) - shift : std::int64_t(year) + shift;
    return static_cast<std::int32_t>(value);
}

HRESULT Number(std::int32_t number, std::vector<OverlayFieldValue>* values)
{
    values->push_back(OverlayFieldValue{false, number, {}});
    return S_OK;
}

// A name of the language module; the value is made also when the lookup fails.
HRESULT Name(const HeaderFooterTextSources& sources, IdSlot slot, int offset, std::vector<OverlayFieldValue>* values)
{
    std::string text;
    const HRESULT hr = LookupName(sources, slot, offset, &text);
    values->push_back(OverlayFieldValue{true, 0, std::move(text)});
    return hr;
}

HRESULT AmPm(const HeaderFooterTextSources& sources, IdSlot slot, std::vector<OverlayFieldValue>* values)
{
    values->push_back(OverlayFieldValue{true, 0, AmPmText(sources, slot)});
    return S_OK;
}

// One of date or time, formatted; empty when its format is "None".
HRESULT FormatPart(std::int32_t formatIndex, const std::string& stringFormat, const std::string& dataFormat, bool isDate,
                   const HeaderFooterTextSources& sources, std::string* text, std::string* formatFault)
{
    text->clear();
    // With None the text stays empty and no values are made, so the format is not checked.
    if (formatIndex == kHeaderFooterFormatNone)
        return S_OK;
    std::vector<OverlayFieldValue> values;
    HRESULT hr = MakeOverlayFieldValues(dataFormat, isDate, sources, &values);
    if (FAILED(hr))
        return hr;
    std::string why;
    // The fault names the part it belongs to, such as "date: " followed by the check's reason.
    if (!CheckOverlayFormat(stringFormat, values, &why)) {
        if (formatFault)
            *formatFault = std::string(isDate ? "date" : "time") + ": " + why;
        return E_INVALIDARG;
    }
    return FormatOverlayFields(stringFormat, values, text);
}

void Join(std::string* text, const std::string& part)
{
    // Empty parts add neither text nor a blank, so date "D", no time and id "U" give "D U".
    if (part.empty())
        return;
    if (!text->empty())
        *text += ' ';
    *text += part;
}

} // namespace

DateTimeStringIds ParseDateTimeIds(std::string_view text)
{
    DateTimeStringIds ids;
    std::uint32_t pieces[5] = {};
    std::size_t count = 0;
    std::size_t start = 0;
    // At most five comma-separated pieces are read; any later pieces are ignored.
    while (count < 5) {
        const std::size_t comma = text.find(',', start);
        const std::string_view piece = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        // A piece that is no decimal number counts as 0.
        std::uint32_t value = 0;
        // Leading blanks are skipped, and from_chars stops at the first non-digit, so "12 " reads
        // 12 and "x" leaves 0.
        std::size_t digits = piece.find_first_not_of(' ');
        if (digits != std::string_view::npos)
            std::from_chars(piece.data() + digits, piece.data() + piece.size(), value);
        pieces[count++] = value;
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    // Fewer than five pieces keep every id 0: "10,20,30,40,50" fills all five, but "10,20" fills
    // none.
    if (count == 5)
        std::copy(std::begin(pieces), std::end(pieces), ids.first);
    return ids;
}

HRESULT MakeOverlayFieldValues(std::string_view codes, bool isDate, const HeaderFooterTextSources& sources,
                               std::vector<OverlayFieldValue>* values)
{
    if (!values)
        return E_POINTER;
    try {
        values->clear();
        const std::tm& t = sources.time;
        HRESULT hr = S_OK;
        // The walk stops at kMaxOverlayFieldValues values or at the first failure; a code not
        // listed below adds no value.
        for (std::size_t i = 0; i < codes.size() && values->size() < kMaxOverlayFieldValues && SUCCEEDED(hr);) {
            const char code = codes[i++];
            // 'm' is the month number in a date but the minute in a time.
            if (isDate) {
                switch (code) {
                case 'y': hr = Number(YearValue(codes, &i, t.tm_year + 1900), values); break;
                case 'm': hr = Number(t.tm_mon + 1, values); break;
                case 'd': hr = Number(t.tm_mday, values); break;
                case 'M': hr = Name(sources, kMonth, t.tm_mon, values); break;
                case 'W': hr = Name(sources, kWeekday, t.tm_wday, values); break;
                case 'w': hr = Name(sources, kWeekdayShort, t.tm_wday, values); break;
                default: break;
                }
            } else {
                switch (code) {
                case 'h': hr = Number(t.tm_hour, values); break;
                // This is the 12-hour clock: hours 0 and 12 give 12, and hour 13 gives 1.
                case 'H': hr = Number(t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12, values); break;
                case 'm': hr = Number(t.tm_min, values); break;
                case 's': hr = Number(t.tm_sec, values); break;
                case 'a': hr = AmPm(sources, kAmPm, values); break;
                case 'A': hr = AmPm(sources, kAmPmLong, values); break;
                default: break;
                }
            }
        }
        return hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT BuildHeaderFooterText(const HeaderFooterRecord& record, const JobInfoRecord& jobInfo,
                              const HeaderFooterTextSources& sources, std::string* text, std::string* formatFault)
{
    if (!text)
        return E_POINTER;
    try {
        // Dates and times belong to the printer's job: without the printer there are none.
        const std::int32_t dateFormat = sources.hasPrinter ? record.dateFormat : kHeaderFooterFormatNone;
        const std::int32_t timeFormat = sources.hasPrinter ? record.timeFormat : kHeaderFooterFormatNone;
        std::string date, time;
        HRESULT hr = FormatPart(dateFormat, record.dateStringFormat, record.dateDataFormat, true, sources, &date, formatFault);
        if (SUCCEEDED(hr))
            hr = FormatPart(timeFormat, record.timeStringFormat, record.timeDataFormat, false, sources, &time, formatFault);
        if (FAILED(hr))
            return hr;
        std::string id;
        // Only Custom and UserName print an identification; for UserName the ticket's user name
        // wins, and the spooler's is used when the ticket has none.
        if (record.idPrint == HeaderFooterIdPrint::Custom)
            id = record.customIdText;
        else if (record.idPrint == HeaderFooterIdPrint::UserName)
            id = !jobInfo.userName.empty() ? jobInfo.userName : sources.jobUserName;
        std::string joined = std::move(date);
        Join(&joined, time);
        Join(&joined, id);
        *text = std::move(joined);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
