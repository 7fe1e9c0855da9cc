// A user's interrupt during a long job ends it as interrupted, soon, with no output left behind.
#include <csignal>
#include <cstring>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "tests/e2e/E2eSupport.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/e2e/ZipBuilder.h"

namespace {

class InterruptTest : public testing::TestWithParam<int> {
protected:
    // One long job for all cases: made once, it is the slow part.
    static void SetUpTestSuite()
    {
        jobDirectory = new CScratchDirectory();
        const ProcessResult made = RunProcess({kXpsGen, "-o", JobPath(), "--pages", "4000", "--no-image"});
        ASSERT_EQ(0, made.exitCode) << made.err;
    }
    static void TearDownTestSuite()
    {
        delete jobDirectory;
        jobDirectory = nullptr;
    }
    static std::string JobPath() { return jobDirectory->File("long.xps"); }

    static CScratchDirectory* jobDirectory;
};

CScratchDirectory* InterruptTest::jobDirectory = nullptr;

// The filters are at work once parts arrive in the temporary file of output (a name in scratch):
// more than minimumBytes of them.
bool WaitForTheOutputToBegin(const CScratchDirectory& scratch, const CBackgroundProcess& process,
                             const std::string& output = "out.xps", std::uintmax_t minimumBytes = 0,
                             int milliseconds = 20000)
{
    for (int i = 0; i < milliseconds; ++i) {
        for (const std::string& name : scratch.Names()) {
            std::error_code ignored;
            if (name.rfind("." + output + ".", 0) == 0 && std::filesystem::file_size(scratch.File(name), ignored) > minimumBytes &&
                !ignored)
                return true;
        }
        if (kill(process.Pid(), 0) != 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST_P(InterruptTest, EndsTheJobWithoutOutput)
{
    const int signal = GetParam();
    CScratchDirectory scratch;
    CBackgroundProcess process({kXpsChain, "print", JobPath(), "-o", scratch.File("out.xps"), "--stop-after", "finishfilter"},
                               jobDirectory->File("stderr-" + std::to_string(signal)));
    ASSERT_TRUE(WaitForTheOutputToBegin(scratch, process)) << "the job did not start";
    process.Signal(signal);
    const ProcessResult result = process.Wait();

    EXPECT_EQ(128 + signal, result.exitCode) << result.err;
    EXPECT_NE(std::string::npos, result.err.find("interrupted")) << result.err;
    EXPECT_TRUE(scratch.Names().empty()) << "no output and no temporary file";
}

// A page of 1.5 million paths (66 MB of markup) takes the RIP filter many seconds to feed; a
// service manager's stop must not wait for its end (it would kill the program, leaving the
// temporary file). Device data flows while the page is fed: a megabyte of it shows the feed is
// under way (the job's own header comes before any page).
TEST(InterruptLongPageTest, EndsWhileThePageIsFed)
{
    CScratchDirectory scratch;
    std::string page = R"(<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" Width="816" Height="1056">)";
    for (int i = 0; i < 1500000; ++i)
        page += "<Path Data=\"M " + std::to_string(i % 800) + ",9 L 9," + std::to_string(i % 1000) + "\" Stroke=\"#FF000000\"/>";
    page += "</FixedPage>";
    ZipEntries entries = MinimalXpsPackage();
    SetEntry(&entries, "Documents/1/Pages/1.fpage", page);
    ASSERT_TRUE(WriteZip(scratch.File("long.xps"), entries));
    page.clear();

    CBackgroundProcess process({kXpsChain, "print", scratch.File("long.xps"), "-o", scratch.File("out.prn")},
                               scratch.File("stderr"));
    ASSERT_TRUE(WaitForTheOutputToBegin(scratch, process, "out.prn", 1u << 20, 120000)) << "the page was not fed";
    const auto signalled = std::chrono::steady_clock::now();
    process.Signal(SIGTERM);
    const ProcessResult result = process.Wait();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - signalled);

    EXPECT_EQ(128 + SIGTERM, result.exitCode) << result.err;
    EXPECT_LT(took.count(), 5000) << "milliseconds from the signal to the end: the feed went on after the job was cancelled";
    EXPECT_EQ((std::set<std::string>{"long.xps", "stderr"}), scratch.Names()) << "no output and no temporary file";
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptTest, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& testCase) {
                             return std::string(sigabbrev_np(testCase.param));
                         });

} // namespace
