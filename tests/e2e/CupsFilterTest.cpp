// The CUPS filter run as CUPS runs it: the job as a file or on standard input, device data on
// standard output, CUPS's message lines on standard error, and SIGTERM for a cancelled job.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "tests/e2e/E2eSupport.h"
#include "tests/support/ScratchDirectory.h"

namespace {

// Path of the filter under test, given by the build through a macro.
const std::string kFilter = XPSCHAIN_CUPS_FILTER;
// A corpus job of 5 pages in one document.
const std::string kJobName = "pdfsharp-xps-Chinese.xps";
// Used to count both XpsSetPageDevice records and PAGE lines.
constexpr int kJobPages = 5;

std::string Job() { return CorpusDir() + "/xps/" + kJobName; }

// Runs the filter with the job on standard input (file empty) or named, TMPDIR set to tmp; the
// device data in *device.
ProcessResult RunFilter(const std::string& options, const std::string& file, const std::string& tmp,
                        const std::string& device, const std::string& input = Job())
{
    // Arguments in CUPS's order: job id 12, user, title, copies 1, options, file. $2 stays
    // unquoted, so an empty file name vanishes and the filter reads the job from standard input;
    // exec makes the shell's process the filter.
    return RunProcess({"/bin/sh", "-c",
                       "TMPDIR=\"$3\" exec \"$0\" 12 ann \"Quarterly report\" 1 \"$1\" $2 < \"$4\" > \"$5\"", kFilter,
                       options, file, tmp, input, device});
}

TEST(CupsFilterTest, JobOnStandardInputOrAsFilePrintsTheSame)
{
    CScratchDirectory scratch;
    std::filesystem::create_directory(scratch.File("tmp"));
    // File name empty: the job comes through standard input, which is Job() by default.
    const ProcessResult piped = RunFilter("", "", scratch.File("tmp"), scratch.File("piped.out"));
    ASSERT_EQ(piped.exitCode, 0) << piped.err;
    // Standard input is /dev/null, so the job can only come from the named file.
    const ProcessResult named = RunFilter("", Job(), scratch.File("tmp"), scratch.File("named.out"), "/dev/null");
    ASSERT_EQ(named.exitCode, 0) << named.err;

    const std::string device = ReadFileText(scratch.File("piped.out"));
    EXPECT_EQ(device, ReadFileText(scratch.File("named.out")));
    // One XpsSetPageDevice record per page: 5 for this job.
    EXPECT_EQ(CountOf(device, "{\"call\":\"XpsSetPageDevice\""), static_cast<std::size_t>(kJobPages));
    // The spooler view is the CUPS job: its id and title reach the converter's job record.
    EXPECT_NE(device.find("\"document\":\"Quarterly report\""), std::string::npos);
    EXPECT_NE(device.find("\"jobId\":12"), std::string::npos);
    // CUPS's "PAGE: n copies" line for every page, here always one copy.
    for (int page = 1; page <= kJobPages; ++page)
        EXPECT_NE(piped.err.find("PAGE: " + std::to_string(page) + " 1\n"), std::string::npos) << piped.err;
    EXPECT_NE(piped.err.find("ATTR: job-impressions=5\n"), std::string::npos) << piped.err;
    // TMPDIR points at this folder, so an empty folder shows that the spooled job was deleted.
    EXPECT_TRUE(std::filesystem::is_empty(scratch.File("tmp"))) << "the spooled job is removed";
}

TEST(CupsFilterTest, OptionsGoThroughTheJobOptionMapping)
{
    CScratchDirectory scratch;
    std::filesystem::create_directory(scratch.File("tmp"));
    // CUPS's own options beside the job's settings; a bare boolean as CUPS writes it.
    const ProcessResult twoUp =
        RunFilter("job-uuid=urn:uuid:5 number-up=2 page-border=single nofit-to-page", Job(), scratch.File("tmp"),
                  scratch.File("2up.out"), "/dev/null");
    ASSERT_EQ(twoUp.exitCode, 0) << twoUp.err;
    // Two-up puts 5 pages on (5 + 1) / 2 = 3 sheets, one device record each.
    EXPECT_EQ(CountOf(ReadFileText(scratch.File("2up.out")), "{\"call\":\"XpsSetPageDevice\""),
              static_cast<std::size_t>((kJobPages + 1) / 2));
    // job-uuid is no job setting and is only reported at DEBUG level; it does not fail the job.
    EXPECT_NE(twoUp.err.find("DEBUG: options that are no job settings: job-uuid\n"), std::string::npos) << twoUp.err;

    // A value the printer does not offer ends the job before any device data, naming the option.
    const ProcessResult refused =
        RunFilter("number-up=3", Job(), scratch.File("tmp"), scratch.File("refused.out"), "/dev/null");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("ERROR: number-up=3 is not offered"), std::string::npos) << refused.err;
    // Refused before any output is written: the device file is created by the shell but stays
    // empty.
    EXPECT_EQ(ReadFileText(scratch.File("refused.out")), "");
}

TEST(CupsFilterTest, UsageAndUnreadableJobAreErrors)
{
    CScratchDirectory scratch;
    // Only two arguments, fewer than CUPS passes, so the filter reports usage and exits 1.
    const ProcessResult usage = RunProcess({kFilter, "1", "ann"});
    EXPECT_EQ(usage.exitCode, 1);
    EXPECT_EQ(usage.err.rfind("ERROR: usage: ", 0), 0u) << usage.err;

    // Empty options and a file that does not exist.
    const ProcessResult missing = RunProcess({kFilter, "1", "ann", "t", "1", "", scratch.File("none.xps")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("ERROR: "), std::string::npos) << missing.err;
    EXPECT_EQ(missing.out, "") << "no device data for a job that cannot be read";
}

TEST(CupsFilterTest, SigtermEndsTheJobAtOnce)
{
    CScratchDirectory scratch;
    std::filesystem::create_directory(scratch.File("tmp"));
    const std::string job = scratch.File("long.xps");
    // 3000 pages keep the job running long enough to be cancelled partway.
    const ProcessResult made = RunProcess({kXpsGen, "-o", job, "--pages", "3000", "--no-image"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string messages = scratch.File("messages");
    // exec makes the background shell's pid the filter's, so Signal reaches the filter itself;
    // messages is the file polled for PAGE lines.
    CBackgroundProcess filter({"/bin/sh", "-c", "TMPDIR=\"$1\" exec \"$0\" 3 ann long 1 '' < \"$2\" > \"$3\"", kFilter,
                               scratch.File("tmp"), job, scratch.File("device.out")},
                              messages);
    // Cancelled once pages are under way.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polls every 5 ms for up to 60 s for the first PAGE line.
    while (ReadFileText(messages).find("PAGE: ") == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_NE(ReadFileText(messages).find("PAGE: "), std::string::npos) << ReadFileText(messages);
    const auto cancelled = std::chrono::steady_clock::now();
    filter.Signal(SIGTERM);
    const ProcessResult result = filter.Wait();
    // Cancellation must take effect within 5 s of the signal.
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled, std::chrono::seconds(5));
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find("INFO: The job was cancelled"), std::string::npos) << result.err;
    // No impressions count is reported, so CUPS does not bill the job as printed.
    EXPECT_EQ(result.err.find("ATTR: job-impressions"), std::string::npos) << "a cancelled job did not print";
    EXPECT_TRUE(std::filesystem::is_empty(scratch.File("tmp"))) << "the spooled job is removed";
}

// The filter started by its PDF name, as CUPS starts it from its filter directory: a link.
std::string PdfFilter(const CScratchDirectory& scratch)
{
    // Made once per scratch directory; later calls reuse the existing link.
    const std::string link = scratch.File("xpschaintopdf");
    if (!std::filesystem::exists(link))
        std::filesystem::create_symlink(kFilter, link);
    return link;
}

TEST(CupsFilterTest, SigtermWhileTheJobIsReadEndsItAtOnce)
{
    CScratchDirectory scratch;
    std::filesystem::create_directory(scratch.File("tmp"));
    // Standard input that stalls after a few bytes, as a client that stopped sending would.
    const std::string messages = scratch.File("messages");
    // No exec and a pipeline: the shell stays the parent of the filter. printf sends two bytes,
    // then sleep holds the pipe open without ending it.
    CBackgroundProcess filter({"/bin/sh", "-c", "(printf PK; exec sleep 60) | TMPDIR=\"$1\" \"$0\" 3 ann slow 1 ''", kFilter,
                               scratch.File("tmp")},
                              messages);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The first file in tmp shows the filter has started spooling standard input.
    while (std::filesystem::is_empty(scratch.File("tmp")) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(std::filesystem::is_empty(scratch.File("tmp"))) << "the filter spools the job";
    const auto cancelled = std::chrono::steady_clock::now();
    // The filter is the shell's last child; pkill would be too broad, so the signal goes to the group.
    const ProcessResult found = RunProcess({"/usr/bin/pgrep", "-P", std::to_string(filter.Pid()), "-x", "xpschain-cups"});
    ASSERT_EQ(found.exitCode, 0) << found.out << found.err;
    // stoi reads the first pid in pgrep's output.
    ASSERT_EQ(kill(std::stoi(found.out), SIGTERM), 0);
    // Waits up to 2 s, checking every 10 ms, for the cancellation message.
    for (auto limit = cancelled + std::chrono::seconds(2); std::chrono::steady_clock::now() < limit;) {
        if (ReadFileText(messages).find("INFO: The job was cancelled") != std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled, std::chrono::seconds(2));
    EXPECT_NE(ReadFileText(messages).find("INFO: The job was cancelled"), std::string::npos) << ReadFileText(messages);
    // Also signals and waits for the shell, so the background process ends before tmp is checked.
    filter.Signal(SIGTERM);
    filter.Wait();
    EXPECT_TRUE(std::filesystem::is_empty(scratch.File("tmp"))) << "the spooled part is removed";
}

TEST(CupsFilterTest, AQueuesPpdThatCannotServeFailsTheJobNamingIt)
{
    CScratchDirectory scratch;
    // Header lines of a PPD with no paper entries.
    scratch.Write("nopaper.ppd", "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*LanguageVersion: English\n"
                                 "*LanguageEncoding: ISOLatin1\n*PCFileName: \"X.PPD\"\n*Manufacturer: \"X\"\n"
                                 "*Product: \"(X)\"\n*ModelName: \"X\"\n*ShortNickName: \"X\"\n*NickName: \"X\"\n");
    scratch.Write("garbage.ppd", "this is no PPD\n");
    // Each PPD paired with what the error must say; missing.ppd is never written.
    const std::pair<std::string, std::string> cases[] = {
        {scratch.File("nopaper.ppd"), "names no paper"},
        {scratch.File("garbage.ppd"), "cannot be read"},
        {scratch.File("missing.ppd"), "cannot read"},
    };
    for (const auto& [ppd, said] : cases) {
        // PPD comes from the environment; the filter starts through the link, with the file as its
        // sixth argument.
        const ProcessResult run = RunProcess({"/bin/sh", "-c", "PPD=\"$2\" exec \"$0\" 4 ann t 1 '' \"$1\"", PdfFilter(scratch), Job(), ppd});
        EXPECT_EQ(run.exitCode, 1) << ppd;
        EXPECT_EQ(run.out, "") << "nothing is printed";
        EXPECT_NE(run.err.find("ERROR: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(ppd), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
    }
}

TEST(CupsFilterTest, APdfCarriesTheJobsUserAndTimeAndPdftopdfsLines)
{
    CScratchDirectory scratch;
    std::filesystem::create_directory(scratch.File("tmp"));
    // 2026-01-02 03:04:05 UTC, as CUPS gives the time it received the job.
    const ProcessResult run = RunProcess(
        {"/bin/sh", "-c",
         "TZ=UTC PPD=/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd TMPDIR=\"$2\" exec \"$0\" 5 ann t 3 "
         "'footer=user,date collate time-at-creation=1767323045' \"$1\" > \"$3\"",
         PdfFilter(scratch), Job(), scratch.File("tmp"), scratch.File("job.pdf")});
    // Checked after the run, so without that PPD the result is ignored and the test is skipped.
    if (!std::filesystem::exists("/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd"))
        GTEST_SKIP() << "cups-filters' Generic PDF Printer is not installed";
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string pdf = ReadFileText(scratch.File("job.pdf"));
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    // No filter comes after the PDF on this printer: the three copies are in it, which asks for one.
    EXPECT_NE(pdf.substr(0, 300).find("\n%%PDFTOPDFNumCopies : 1\n%%PDFTOPDFCollate : true\n"), std::string::npos);
    // The same job with one copy, as a reference for the page count.
    const ProcessResult single = RunProcess({"/bin/sh", "-c",
        "TZ=UTC PPD=/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd TMPDIR=\"$2\" exec \"$0\" 5 ann t 1 "
        "'footer=user,date collate time-at-creation=1767323045' \"$1\" > \"$3\"",
        PdfFilter(scratch), Job(), scratch.File("tmp"), scratch.File("one.pdf")});
    ASSERT_EQ(single.exitCode, 0) << single.err;
    const auto pages = [](const std::string& file) { return RunProcess({"/usr/bin/pdfinfo", file}).out; };
    const std::string one = pages(scratch.File("one.pdf")), three = pages(scratch.File("job.pdf"));
    // Reads the number after "Pages:" in pdfinfo's output; atoi skips the spaces that follow the
    // label.
    const auto count = [](const std::string& info) { return std::atoi(info.c_str() + info.find("Pages:") + 6); };
    // Three copies give three times the pages of one copy.
    EXPECT_EQ(count(three), 3 * count(one)) << one << three;
    const ProcessResult text = RunProcess({"/usr/bin/pdftotext", "-l", "1", scratch.File("job.pdf"), "-"});
    EXPECT_NE(text.out.find("ann"), std::string::npos) << text.out;
    // The footer's date comes from time-at-creation with TZ=UTC, not from the clock.
    EXPECT_NE(text.out.find("2026-01-02"), std::string::npos) << text.out;
    EXPECT_TRUE(std::filesystem::is_empty(scratch.File("tmp"))) << "nothing is left in CUPS's temporary folder";
}

TEST(CupsFilterTest, ARefusedLongValueIsCutInTheMessage)
{
    CScratchDirectory scratch;
    // A value of 100000 digits, far past anything worth echoing.
    const std::string value(100000, '7');
    const ProcessResult run = RunProcess({kFilter, "6", "ann", "t", "1", "number-up=" + value, Job()});
    EXPECT_EQ(run.exitCode, 1);
    // Only a prefix of the value is needed to match; the size check below bounds the rest.
    EXPECT_NE(run.err.find("ERROR: number-up=777"), std::string::npos) << run.err.substr(0, 300);
    EXPECT_LT(run.err.size(), 2000u) << "the value is not echoed whole";
}

} // namespace
