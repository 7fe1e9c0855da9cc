// The header/footer's line of text from the record, the job's time and the language's names.
#include <gtest/gtest.h>

#include <map>

#include "prep/overlay/HeaderFooterText.h"

namespace {

// Builds broken-down times, and text sources whose name lookup answers from a map, then checks
// BuildHeaderFooterText and ParseDateTimeIds. BuildHeaderFooterText formats the date and the time
// with the record's printf-style formats and its one-letter data codes, and fetches weekday, month
// and AM/PM names through sources.lookup by the parsed string ids. It joins the date, the time and
// the user or custom text with blanks. On failure it returns an error and a fault message and
// leaves the output text unchanged.
std::tm At(int year, int month, int day, int hour, int minute, int second, int weekday)
{
    std::tm t{};
    // std::tm counts years from 1900 and months from 0. The weekday is set by hand because nothing
    // here normalizes the time.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_wday = weekday;
    return t;
}

// 5 March 2009 was a Thursday.
HeaderFooterTextSources Sources(std::tm time, std::map<std::uint32_t, std::string> names = {})
{
    HeaderFooterTextSources sources;
    sources.time = time;
    sources.hasPrinter = true;
    // The names used in the tests show the pattern of these ids. Thursday, weekday 4, is 100 + 4 =
    // 104 short and 110 + 4 = 114 long; March, month index 2, is 120 + 2 = 122; AM and PM are 140
    // and 141, and the long AM is 150.
    sources.ids = ParseDateTimeIds("100,110,120,140,150");
    // An id missing from the map answers ERROR_NOT_FOUND and leaves text untouched.
    sources.lookup = [names = std::move(names)](std::uint32_t id, std::string* text) -> HRESULT {
        const auto found = names.find(id);
        if (found == names.end())
            return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
        *text = found->second;
        return S_OK;
    };
    return sources;
}

// A record that prints only a date (or only a time) in format with the codes.
HeaderFooterRecord Printing(bool date, const char* format, const char* codes)
{
    // The flag picks whether the record's date fields or its time fields are set; the other kind
    // keeps its defaults.
    HeaderFooterRecord record;
    record.on = true;
    (date ? record.dateFormat : record.timeFormat) = date ? 0 : 4;
    (date ? record.dateStringFormat : record.timeStringFormat) = format;
    (date ? record.dateDataFormat : record.timeDataFormat) = codes;
    return record;
}

HeaderFooterRecord Date(const char* format, const char* codes) { return Printing(true, format, codes); }
HeaderFooterRecord Time(const char* format, const char* codes) { return Printing(false, format, codes); }

std::string Text(const HeaderFooterRecord& record, const HeaderFooterTextSources& sources,
                 const JobInfoRecord& jobInfo = {})
{
    std::string text, fault;
    // fault carries the reason when the call fails and is shown in the failure message.
    EXPECT_EQ(S_OK, BuildHeaderFooterText(record, jobInfo, sources, &text, &fault)) << fault;
    return text;
}

TEST(HeaderFooterTextTest, DatesAndTimesInTheTicketsFormats)
{
    const std::map<std::uint32_t, std::string> names = {{104, "Thu"}, {114, "Thursday"}, {122, "March"},
                                                        {140, "AM"}, {141, "PM"}, {150, "a.m."}};
    const struct {
        HeaderFooterRecord record;
        std::tm time;
        const char* expected;
    } cases[] = {
        {Date("%d/%02d/%02d", "ymd"), At(2009, 3, 5, 14, 30, 0, 4), "2009/03/05"},
        {Date("%d/%02d/%02d", "y-1988md"), At(2009, 3, 5, 14, 30, 0, 4), "21/03/05"},
        {Date("%d/%02d/%02d", "y12md"), At(2009, 3, 5, 14, 30, 0, 4), "2021/03/05"},
        {Date("%s, %s %d, %04d", "WMdy"), At(2009, 3, 5, 14, 30, 0, 4), "Thursday, March 5, 2009"},
        {Date("%s %d", "wd"), At(2009, 3, 5, 14, 30, 0, 4), "Thu 5"},
        {Date("%d-%d-%d-%d", "dmydm"), At(2009, 3, 5, 14, 30, 0, 4), "5-3-2009-5"},  // four values at most
        {Date("%d.%d", ""), At(2009, 3, 5, 14, 30, 0, 4), "0.0"},
        {Time("%s %d:%02d", "aHm"), At(2009, 3, 5, 0, 7, 0, 4), "AM 12:07"},
        {Time("%s %d:%02d", "AHm"), At(2009, 3, 5, 0, 7, 0, 4), "a.m. 12:07"},
        {Time("%d:%02d:%02d %s", "Hmsa"), At(2009, 3, 5, 12, 0, 9, 4), "12:00:09 PM"},
        {Time("%s %02dh%02d", "Ahm"), At(2009, 3, 5, 23, 59, 0, 4), "PM 23h59"},  // no long PM: "PM"
    };
    // y is the year, with an optional offset: y-1988 gives 2009 − 1988 = 21 and y12 gives 2009 +
    // 12 = 2021. m is the month in a date and the minutes in a time, and d is the day. M and W
    // give the long month and weekday names, w the short weekday. H is a 12-hour hour in which 0
    // shows as 12, h a 24-hour hour, and s the seconds. a and A give the short and long AM/PM, and
    // a value with no code prints as 0.
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Text(c.record, Sources(c.time, names))) << c.record.dateDataFormat << c.record.timeDataFormat;
}

TEST(HeaderFooterTextTest, AnAmPmTextFallsBackWhenTheModuleLacksIt)
{
    // With an empty names map the AM lookup fails, yet the text still reads AM.
    EXPECT_EQ("AM 12:07", Text(Time("%s %d:%02d", "aHm"), Sources(At(2009, 3, 5, 0, 7, 0, 4))));
    HeaderFooterTextSources noModule = Sources(At(2009, 3, 5, 13, 7, 0, 4));
    // With no lookup at all, 13:07 on the 12-hour clock becomes 1, followed by the fallback PM.
    noModule.lookup = nullptr;
    EXPECT_EQ("PM 1:07", Text(Time("%s %d:%02d", "aHm"), noModule));
}

TEST(HeaderFooterTextTest, AMonthNameThatCannotBeLoadedFailsTheText)
{
    std::string text = "kept", fault;
    // Unlike AM/PM, a month name has no fallback, so the lookup's error is returned unchanged.
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_NOT_FOUND),
              BuildHeaderFooterText(Date("%s %d", "Md"), {}, Sources(At(2009, 3, 5, 0, 7, 0, 4)), &text, &fault));
    EXPECT_EQ("kept", text);
}

TEST(HeaderFooterTextTest, AFormatThatDoesNotFitIsRefusedAndNamed)
{
    // Each case fails before any text is written: a string conversion given a numeric code, a %n
    // conversion, and five conversions where four is the most.
    for (const auto& record : {Date("%s/%02d/%02d", "ymd"), Time("%d %n", "hm"), Date("%d %d %d %d %d", "ymd")}) {
        std::string text = "kept", fault;
        EXPECT_EQ(E_INVALIDARG, BuildHeaderFooterText(record, {}, Sources(At(2009, 3, 5, 0, 7, 0, 4)), &text, &fault));
        EXPECT_EQ("kept", text);
        EXPECT_NE(std::string::npos, fault.find("format")) << fault;
    }
}

TEST(HeaderFooterTextTest, PartsAreJoinedByBlanksAndEmptyPartsLeaveNoBlank)
{
    HeaderFooterRecord record = Date("%d/%02d/%02d", "ymd");
    record.timeFormat = 0;
    record.timeStringFormat = "%02d:%02d";
    record.timeDataFormat = "hm";
    record.idPrint = HeaderFooterIdPrint::UserName;
    const HeaderFooterTextSources sources = Sources(At(2009, 3, 5, 9, 4, 0, 4));
    JobInfoRecord ticketUser;
    ticketUser.userName = "Ticket User";
    // Date, time and the job-info user name, each separated by a single blank.
    EXPECT_EQ("2009/03/05 09:04 Ticket User", Text(record, sources, ticketUser));

    HeaderFooterTextSources spooled = sources;
    spooled.jobUserName = "alice";
    // With no job-info user, the spooled job's user name is used instead.
    EXPECT_EQ("2009/03/05 09:04 alice", Text(record, spooled));
    EXPECT_EQ("2009/03/05 09:04", Text(record, sources)) << "no user: no blank";

    HeaderFooterTextSources noPrinter = spooled;
    noPrinter.hasPrinter = false;
    // Without a printer the date and time drop out, and the user name stands alone with no leading
    // blank.
    EXPECT_EQ("alice", Text(record, noPrinter)) << "no printer: no date and no time";

    record.idPrint = HeaderFooterIdPrint::Custom;
    record.customIdText = "Accounts";
    record.dateFormat = kHeaderFooterFormatNone;
    // With the date turned off, the time is followed by the custom text in place of a user name.
    EXPECT_EQ("09:04 Accounts", Text(record, sources));
}

TEST(HeaderFooterTextTest, StringIdsNeedAllFivePieces)
{
    // Five comma-separated ids fill the five slots in order.
    EXPECT_EQ((DateTimeStringIds{{100, 110, 120, 140, 150}}), ParseDateTimeIds("100,110,120,140,150"));
    // A piece that is not a number becomes 0, and pieces beyond the fifth are ignored. Fewer than
    // five pieces leave every slot empty, just as an empty string does.
    EXPECT_EQ((DateTimeStringIds{{7, 0, 3, 4, 5}}), ParseDateTimeIds("7,x,3,4,5,6"));
    EXPECT_EQ(DateTimeStringIds{}, ParseDateTimeIds("100,110,120,140"));
    EXPECT_EQ(DateTimeStringIds{}, ParseDateTimeIds(""));
}

} // namespace
