/*
 * Checks the two parsers of a CUPS filter's input: ParseCupsOptions turns the option string into
 * name and value pairs, and ParseCupsFilterArguments fills a CupsFilterArguments from the argument
 * list. The first test holds the quoting and prefix rules of the option text. The second maps each
 * argument in turn to a field. The last lists argument lists that must fail and leave an error
 * message.
 */
#include <gtest/gtest.h>

#include "integration/cups/CupsFilterArguments.h"

namespace {

using Options = std::vector<std::pair<std::string, std::string>>;

// One option text and the pairs it must give, in order; names may repeat.
struct OptionCase {
    const char* text;
    Options expected;
};

TEST(CupsFilterArgumentsTest, OptionTextAsCupsWritesIt)
{
    // A lone name means true, and a "no" prefix means false, but "no" by itself stays a name.
    // Quotes and backslashes are taken off the value. An unclosed quote runs to the end of the
    // text.
    const OptionCase cases[] = {
        {"", {}},
        {"  number-up=4   sides=two-sided-long-edge ", {{"number-up", "4"}, {"sides", "two-sided-long-edge"}}},
        {"job-name='My report' title=\"a \\\"b\\\" c\"", {{"job-name", "My report"}, {"title", "a \"b\" c"}}},
        {"a=x\\ y b=", {{"a", "x y"}, {"b", ""}}},
        {"collate nocollate no", {{"collate", "true"}, {"collate", "false"}, {"no", "true"}}},
        {"media=A4,tray-1 unterminated='open", {{"media", "A4,tray-1"}, {"unterminated", "open"}}},
    };
    for (const OptionCase& c : cases)
        EXPECT_EQ(ParseCupsOptions(c.text), c.expected) << c.text;
}

TEST(CupsFilterArgumentsTest, JobFromTheCommandLine)
{
    CupsFilterArguments job;
    std::string error;
    // The arguments, in order, are printer, job id, user, title, copies, options and file; the
    // copy count and id become numbers.
    ASSERT_TRUE(ParseCupsFilterArguments({"office", "42", "ann", "Report.xps", "2", "number-up=2", "/spool/d42"}, &job,
                                         &error));
    EXPECT_EQ(job.printer, "office");
    EXPECT_EQ(job.jobId, 42u);
    EXPECT_EQ(job.user, "ann");
    EXPECT_EQ(job.title, "Report.xps");
    EXPECT_EQ(job.copies, 2u);
    EXPECT_EQ(job.options, (Options{{"number-up", "2"}}));
    EXPECT_EQ(job.file, "/spool/d42");

    // Six arguments are enough; the seventh, the file, is optional.
    ASSERT_TRUE(ParseCupsFilterArguments({"office", "1", "ann", "", "1", ""}, &job, &error));
    EXPECT_TRUE(job.file.empty()) << "without a file the job is on standard input";
}

TEST(CupsFilterArgumentsTest, RefusesWhatCupsNeverGives)
{
    // In order: too few arguments, too many, a zero job id, a job id that is no number, a negative
    // copy count, and a copy count too large.
    const std::vector<std::vector<std::string>> cases = {
        {"office", "1", "ann", "t", "1"},
        {"office", "1", "ann", "t", "1", "", "file", "extra"},
        {"office", "0", "ann", "t", "1", ""},
        {"office", "x", "ann", "t", "1", ""},
        {"office", "1", "ann", "t", "-2", ""},
        {"office", "1", "ann", "t", "99999999999", ""},
    };
    for (const auto& argv : cases) {
        CupsFilterArguments job;
        std::string error;
        EXPECT_FALSE(ParseCupsFilterArguments(argv, &job, &error)) << argv.size();
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
