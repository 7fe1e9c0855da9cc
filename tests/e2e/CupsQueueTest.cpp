// A CUPS queue printing through xpschain: a private scheduler with the xpschain filter, its MIME
// rules and the PPD made from a printer description; jobs are printed with lp as a user would,
// and the device data the queue's file receives is read back.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <regex>
#include <thread>

#include <gtest/gtest.h>

#include "tests/e2e/E2eSupport.h"
#include "tests/e2e/PrivateCupsd.h"
#include "tests/e2e/ScratchDirectory.h"

namespace {

const std::string kFilter = XPSCHAIN_CUPS_FILTER;
const std::string kPpdDirectory = XPSCHAIN_PPD_DIR;
const std::string kMimeDirectory = XPSCHAIN_CUPS_MIME_DIR;
// A one-document corpus job and its pages.
constexpr char kCupsJob[] = "pdfsharp-xps-outline.xps";
constexpr int kCupsJobPages = 38;
// How long a job may take in the queue; a sanitizer build is slow.
constexpr auto kJobLimit = std::chrono::seconds(120);

// The values of one key of the converter's DevModeSet lines.
std::vector<std::string> DevModeValues(const std::string& log, const std::string& key)
{
    std::vector<std::string> values;
    const std::regex line("\\{\"call\":\"DevModeSet\"[^\\n]*\"" + key + "\":([^,}]*)");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        values.push_back((*it)[1]);
    return values;
}

// The ERROR: line of the filter run by hand on a job given on standard input, without its lead.
std::string FilterError(const std::string& job)
{
    const ProcessResult run = RunProcess({"/bin/sh", "-c", "exec \"$0\" 7 user title 1 '' < \"$1\"", kFilter, job});
    const std::size_t at = run.err.find("ERROR: ");
    if (run.exitCode != 1 || at == std::string::npos)
        return {};
    return run.err.substr(at + 7, run.err.find('\n', at) - at - 7);
}

class CupsQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string why = CPrivateCupsd::Unavailable(); !why.empty())
            GTEST_SKIP() << why;
        // The scheduler runs the filter as its own unprivileged user, who must reach the files.
        std::filesystem::permissions(scratch_.Path(), std::filesystem::perms::others_exec | std::filesystem::perms::group_exec,
                                     std::filesystem::perm_options::add);
        cupsd_ = std::make_unique<CPrivateCupsd>(scratch_.File("cups"), "xpschain", kFilter,
                                                 std::vector<std::string>{kMimeDirectory + "/xpschain.types",
                                                                          kMimeDirectory + "/xpschain.convs"});
        std::string error;
        ASSERT_TRUE(cupsd_->Start(&error)) << error;
        device_ = scratch_.File("cups/device.out");
        const ProcessResult added =
            cupsd_->Client({"/usr/sbin/lpadmin", "-p", "xq", "-E", "-v", "file:" + device_, "-P",
                            kPpdDirectory + "/xpschain-default.ppd", "-o", "printer-error-policy=abort-job"});
        ASSERT_EQ(added.exitCode, 0) << added.err;
    }

    // Prints a job with lp; the job id.
    int Print(const std::string& job, const std::vector<std::string>& options)
    {
        std::vector<std::string> argv{"/usr/bin/lp", "-d", "xq"};
        for (const std::string& option : options) {
            argv.push_back("-o");
            argv.push_back(option);
        }
        argv.push_back(job);
        const ProcessResult printed = cupsd_->Client(argv);
        std::smatch id;
        if (printed.exitCode != 0 || !std::regex_search(printed.out, id, std::regex("xq-([0-9]+)"))) {
            ADD_FAILURE() << "lp failed: " << printed.out << printed.err;
            return 0;
        }
        return std::stoi(id[1]);
    }

    // Waits until the job has left the queue's pending jobs; its line from lpstat -l while it
    // stays, or empty once it is among the completed jobs. false past the limit.
    bool WaitForEnd(int id, bool* completed, std::string* status)
    {
        const std::string name = "xq-" + std::to_string(id);
        const auto deadline = std::chrono::steady_clock::now() + kJobLimit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (cupsd_->Client({"/usr/bin/lpstat", "-W", "completed", "-o", "xq"}).out.find(name + " ") !=
                std::string::npos) {
                *completed = true;
                return true;
            }
            const std::string pending = cupsd_->Client({"/usr/bin/lpstat", "-l", "-o", "xq"}).out;
            if (pending.find("job-completed-with-errors") != std::string::npos) {
                *completed = false;
                *status = pending;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return false;
    }

    CScratchDirectory scratch_;
    std::unique_ptr<CPrivateCupsd> cupsd_;
    std::string device_;
};

TEST_F(CupsQueueTest, NumberUpAndSidesReachTheConverter)
{
    const std::string job = CorpusDir() + "/xps/" + kCupsJob;
    const int id = Print(job, {"number-up=4", "sides=two-sided-long-edge"});
    ASSERT_GT(id, 0);
    bool completed = false;
    std::string status;
    ASSERT_TRUE(WaitForEnd(id, &completed, &status)) << "the job did not end in time:\n" << cupsd_->ErrorLog();
    ASSERT_TRUE(completed) << status << "\n" << cupsd_->ErrorLog();

    const std::string log = ReadFileText(device_);
    const int sheets = (kCupsJobPages + 3) / 4;
    EXPECT_EQ(CountOf(log, "{\"call\":\"XpsSetPageDevice\""), static_cast<std::size_t>(sheets)) << log.substr(0, 2000);
    const std::vector<std::string> duplex = DevModeValues(log, "duplex");
    ASSERT_EQ(duplex.size(), static_cast<std::size_t>(sheets));
    for (const std::string& value : duplex)
        EXPECT_EQ(value, "2") << "every sheet side is printed two-sided on the long edge";
    // The spooler view holds the CUPS job: its id and title reach the converter's job record.
    EXPECT_NE(log.find("\"jobId\":" + std::to_string(id)), std::string::npos);
    EXPECT_NE(log.find("\"document\":\"" + std::string(kCupsJob) + "\""), std::string::npos);
    // CUPS counted the pages the filter reported.
    EXPECT_NE(ReadFileText(scratch_.File("cups/log/page_log")).find(" " + std::to_string(sheets) + " "),
              std::string::npos);
}

TEST_F(CupsQueueTest, BrokenPackageEndsTheJobWithTheFiltersMessage)
{
    const std::vector<std::filesystem::path> broken = CorpusFiles("broken");
    ASSERT_FALSE(broken.empty());
    const int id = Print(broken.front().string(), {});
    ASSERT_GT(id, 0);
    bool completed = true;
    std::string status;
    ASSERT_TRUE(WaitForEnd(id, &completed, &status)) << "the job did not end in time:\n" << cupsd_->ErrorLog();
    EXPECT_FALSE(completed) << "a broken package must not count as printed";
    // The filter run by hand on the same package says why; CUPS logs the same words for the job.
    const std::string said = FilterError(broken.front().string());
    ASSERT_FALSE(said.empty());
    const std::string log = cupsd_->ErrorLog();
    EXPECT_NE(log.find("[Job " + std::to_string(id) + "] " + said), std::string::npos) << said << "\n" << log;
}

} // namespace

namespace {

// Each page's markup as the converter was fed it, in the order it came.
std::vector<std::string> PageMarkups(const std::string& log)
{
    std::vector<std::string> pages;
    const std::string start = "{\"call\":\"XPSStartElem\",\"name\":\"FixedPage\"}", end = "{\"call\":\"XPSEndElem\",\"name\":\"FixedPage\"}";
    for (std::size_t at = log.find(start); at != std::string::npos; at = log.find(start, at + 1))
        pages.push_back(log.substr(at, log.find(end, at) - at));
    return pages;
}

TEST_F(CupsQueueTest, PageRangesReverseOrderCopiesAndACustomSizeReachTheDevice)
{
    // Eleven pages without tickets of their own, which would name their paper.
    const std::string job = CorpusDir() + "/xps/aspose-page-net-input2.xps";
    const int id = Print(job, {"page-ranges=2-4", "outputorder=reverse", "media=Custom.100x150mm", "copies=3"});
    ASSERT_GT(id, 0);
    bool completed = false;
    std::string status;
    ASSERT_TRUE(WaitForEnd(id, &completed, &status)) << "the job did not end in time:\n" << cupsd_->ErrorLog();
    ASSERT_TRUE(completed) << status << "\n" << cupsd_->ErrorLog();

    // The same pages printed in order by xpschain itself, last first.
    const std::string direct = scratch_.File("direct.prn");
    const ProcessResult run = RunPrint(job, direct, {"--quiet", "-O", "page-ranges=2-4", "-O", "media=Custom.100x150mm"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> expected = PageMarkups(ReadFileText(direct));
    ASSERT_EQ(expected.size(), 3u);
    std::reverse(expected.begin(), expected.end());
    const std::string log = ReadFileText(device_);
    EXPECT_TRUE(PageMarkups(log) == expected) << "the queue's device data holds sides 4, 3, 2";
    EXPECT_EQ(DevModeValues(log, "copies"), std::vector<std::string>(3, "3"));
    // CUPS hands the custom size on in whole points: 283 by 425, 99.8 by 149.9 mm.
    for (const auto& [key, tenths] : {std::pair<std::string, int>{"paperWidth", 1000}, {"paperLength", 1500}}) {
        const std::vector<std::string> values = DevModeValues(log, key);
        ASSERT_EQ(values.size(), 3u);
        for (const std::string& value : values)
            EXPECT_NEAR(std::stoi(value), tenths, 3) << key;
    }
}

} // namespace
