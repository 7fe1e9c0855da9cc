// The runner with filters that pass the job on, fail, or stop early: the job's outcome names the
// filter and the part, and no filter is left waiting.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include <gtest/gtest.h>

#include "host/runner/JobDescription.h"
#include "host/runner/PipelineRunner.h"
#include "platform/module/Module.h"
#include "tests/runner/TestFilterClasses.h"

namespace {

class PipelineRunnerTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/xpschain-runner-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        directory = pattern;
        // The plug-in directory: the test plug-in beside a real filter.
        std::filesystem::create_symlink(TEST_FILTER_MODULE, directory + "/libtestfilter.so");
        std::filesystem::create_symlink(PREP_FILTER_MODULE, directory + "/libprepfilter.so");
        JobDescription job;
        job.printerName = "xpschain Default Printer";
        job.documentName = "sample.xps";
        job.userTicketXml = kTicket;
        std::string error;
        ASSERT_EQ(S_OK, FillPropertyBag(job, properties.Get(), &error)) << error;
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    // A chain of test filters behaving so, each named "testfilter", writing the package.
    JobRequest Request(std::initializer_list<TestFilterBehaviour> behaviours)
    {
        JobRequest request;
        for (const TestFilterBehaviour behaviour : behaviours) {
            for (const TestFilterClass& c : kTestFilterClasses) {
                if (c.behaviour == behaviour)
                    request.pipeline.filters.push_back({"testfilter", "libtestfilter.so", c.classId, FilterOutput::kXps});
            }
        }
        request.pluginDirectory = directory;
        request.inputPath = XPSCHAIN_SOURCE_DIR "/examples/jobs/sample.xps";
        request.outputPath = directory + "/out.xps";
        request.properties = properties.Get();
        return request;
    }

    // A chain of the test filter behaving so, then the preparation filter writing the package.
    JobOutcome Run(TestFilterBehaviour behaviour, std::size_t linkCapacity = 16)
    {
        JobRequest request = Request({behaviour});
        request.pipeline.filters.push_back(
            {"prepfilter", "libprepfilter.so", *ParseGuid("{E16B816C-D1FB-43C8-9B0F-0D68ACAC1A40}"), FilterOutput::kXps});
        request.linkCapacity = linkCapacity;
        return runner.Run(request);
    }

    static constexpr char kTicket[] =
        R"(<psf:PrintTicket xmlns:psf="http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework" version="1"/>)";
    std::string directory;
    ComPtr<CPropertyBag> properties = CPropertyBag::Create();
    CPipelineRunner runner;
};

TEST_F(PipelineRunnerTest, AJobThatGoesThroughIsDone)
{
    const JobOutcome outcome = Run(TestFilterBehaviour::kPassThrough);
    EXPECT_EQ(JobStatus::kDone, outcome.status) << outcome.message;
    EXPECT_EQ(8u, outcome.pages);
    EXPECT_TRUE(std::filesystem::file_size(directory + "/out.xps") > 0);
}

TEST_F(PipelineRunnerTest, AShutdownRequestFailsTheJobNamingFilterAndPart)
{
    const JobOutcome outcome = Run(TestFilterBehaviour::kFailAtFirstPage);
    EXPECT_EQ(JobStatus::kFailed, outcome.status);
    EXPECT_EQ("testfilter failed on /Documents/1/Pages/1.fpage: 0x80070057 (invalid argument)", outcome.message);
}

// The filter that quits says nothing, as the RIP filter does after a failed page; the filter after
// it would wait for parts forever and the one before it at a full link, were the job not ended.
TEST_F(PipelineRunnerTest, AFilterThatStopsEarlyFailsTheJobInsteadOfHangingIt)
{
    for (const std::size_t capacity : {std::size_t{1}, std::size_t{16}}) {
        const JobOutcome outcome = Run(TestFilterBehaviour::kQuitAtFirstPage, capacity);
        EXPECT_EQ(JobStatus::kFailed, outcome.status);
        EXPECT_EQ("testfilter stopped before the end of the job, at /Documents/1/Pages/1.fpage", outcome.message);
    }
}

// A filter that had taken the whole job did not fail on its last part.
TEST_F(PipelineRunnerTest, AFailureAfterTheLastPartIsNotBlamedOnIt)
{
    const JobOutcome outcome = Run(TestFilterBehaviour::kFailAtTheEnd);
    EXPECT_EQ(JobStatus::kFailed, outcome.status);
    EXPECT_EQ("testfilter failed at the end of the job: 0x80004005 (failure)", outcome.message);
}

TEST_F(PipelineRunnerTest, AFilterThatNeverClosesItsOutputFailsTheJob)
{
    const JobOutcome outcome = Run(TestFilterBehaviour::kNeverClose);
    EXPECT_EQ(JobStatus::kFailed, outcome.status);
    EXPECT_EQ("testfilter ended without closing its output", outcome.message);
}

// A filter stuck where no shutdown reaches it (in a converter, say) would hang the job for good.
// Once the grace after the end of the job is over, the job fails naming it; the filter's objects
// stay until it returns.
TEST_F(PipelineRunnerTest, AFilterThatDoesNotStopFailsTheJobByName)
{
    JobRequest request = Request({TestFilterBehaviour::kFailAtFirstPage, TestFilterBehaviour::kHangUntilReleased});
    request.pipeline.filters[1].name = "hangfilter";
    request.stopGrace = std::chrono::milliseconds(100);
    const JobOutcome outcome = runner.Run(request);
    EXPECT_EQ(JobStatus::kFailed, outcome.status);
    EXPECT_EQ("hangfilter did not stop within 0.1 s of the end of the job, which ended because testfilter failed on "
              "/Documents/1/Pages/1.fpage: 0x80070057 (invalid argument)",
              outcome.message);
    EXPECT_FALSE(runner.ReleaseLeftJobs(std::chrono::milliseconds(0)));

    const HMODULE module = LoadLibraryW(TEST_FILTER_MODULE);
    ASSERT_TRUE(module);
    const auto release = reinterpret_cast<ReleaseHungTestFiltersFunction>(GetProcAddress(module, kReleaseHungTestFilters));
    ASSERT_TRUE(release);
    release();
    FreeLibrary(module);
    EXPECT_TRUE(runner.ReleaseLeftJobs(std::chrono::seconds(30)));
}

// A filter's words reach the runner, not the terminal: a warning goes where the request says,
// one line led by the filter's name; a failure names the cause of the failed job.
TEST_F(PipelineRunnerTest, FilterMessagesGoThroughTheRunner)
{
    std::vector<std::string> warnings;
    JobRequest request = Request({TestFilterBehaviour::kWarnAtFirstPage, TestFilterBehaviour::kExplainFailureAtFirstPage});
    request.pipeline.filters[1].name = "pickyfilter";
    request.warning = [&warnings](const std::string& line) { warnings.push_back(line); };
    testing::internal::CaptureStderr();
    const JobOutcome outcome = runner.Run(request);
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_EQ(JobStatus::kFailed, outcome.status);
    EXPECT_EQ("pickyfilter: the first page is not welcome", outcome.message);
    EXPECT_EQ(std::vector<std::string>{"testfilter: the first page looks odd"}, warnings);
}

TEST_F(PipelineRunnerTest, AnInterruptEndsTheJobAsInterrupted)
{
    runner.Interrupt(SIGINT);
    const JobOutcome outcome = Run(TestFilterBehaviour::kPassThrough);
    EXPECT_EQ(JobStatus::kInterrupted, outcome.status);
    EXPECT_EQ(SIGINT, outcome.signal);
}

TEST_F(PipelineRunnerTest, AMissingPluginIsNamed)
{
    std::filesystem::remove(directory + "/libtestfilter.so");
    const JobOutcome outcome = Run(TestFilterBehaviour::kPassThrough);
    EXPECT_EQ(JobStatus::kFailed, outcome.status);
    EXPECT_EQ(0u, outcome.message.find("filter 'testfilter': cannot load " + directory + "/libtestfilter.so")) << outcome.message;
}

} // namespace
