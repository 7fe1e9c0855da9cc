// Output paths a careless user gives: long names, files the job reads, symbolic links, limits on
// the file's size. The output is complete or absent, and no file the job reads is replaced.
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/e2e/E2eSupport.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/e2e/ZipBuilder.h"

namespace {

const std::string kSampleJob = kSourceDirectory + "/examples/jobs/sample.xps";

// xpschain print under the shell's limits and mask, as a service manager would start it.
ProcessResult RunPrintUnder(const std::string& shellSetup, const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv = {"/bin/sh", "-c", shellSetup + "; exec \"$0\" \"$@\"", kXpsChain, "print"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProcess(argv);
}

TEST(OutputPathTest, ALongestLegalNameTakesTheOutput)
{
    CScratchDirectory scratch;
    const std::string name(250, 'n');
    const ProcessResult run = RunPrint(kSampleJob, scratch.File(name), {"-q"});
    ASSERT_EQ(0, run.exitCode) << run.err;
    EXPECT_EQ(std::set<std::string>{name}, scratch.Names());
    EXPECT_FALSE(ReadFileText(scratch.File(name)).empty());
}

struct ReadFile {
    const char* option;
    const char* source;  // below the source directory
    const char* role;    // as the message names it
};

void PrintTo(const ReadFile& file, std::ostream* out) { *out << file.option; }

class OutputOverReadFileTest : public testing::TestWithParam<ReadFile> {};

// Compared by identity, so that another name for the file (./, a link) is caught too.
TEST_P(OutputOverReadFileTest, IsRefusedAndTheFileKept)
{
    CScratchDirectory scratch;
    const std::string original = ReadFileText(kSourceDirectory + "/" + GetParam().source);
    scratch.Write("input", original);
    ASSERT_EQ(0, symlink("input", scratch.File("link").c_str()));
    for (const std::string& output : {scratch.Path() + "/./input", scratch.File("link")}) {
        const ProcessResult run = RunPrint(kSampleJob, output, {GetParam().option, scratch.File("input")});
        EXPECT_EQ(2, run.exitCode) << run.err;
        EXPECT_NE(std::string::npos, FailureReason(run, kSampleJob).find(GetParam().role)) << run.err;
        EXPECT_EQ(original, ReadFileText(scratch.File("input")));
        EXPECT_EQ((std::set<std::string>{"input", "link"}), scratch.Names());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, OutputOverReadFileTest,
    testing::Values(ReadFile{"--user-ticket", "examples/tickets/user-2up-duplex.xml", "the user ticket"},
                    ReadFile{"--pipeline", "examples/pipeline.xml", "the pipeline configuration"},
                    ReadFile{"--printer", "examples/printers/office-a4-laser.xml", "the printer description"}),
    [](const testing::TestParamInfo<ReadFile>& testCase) {
        std::string name = testCase.param.option + 2;
        name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
        return name;
    });

// As cp does: the file the link leads to gets the output and keeps its mode; the link stays.
TEST(OutputPathTest, ASymbolicLinkIsWrittenThrough)
{
    CScratchDirectory scratch;
    scratch.Write("target.prn", "old");
    ASSERT_EQ(0, chmod(scratch.File("target.prn").c_str(), 0640));
    ASSERT_EQ(0, symlink("target.prn", scratch.File("link.prn").c_str()));
    const ProcessResult run = RunPrint(kSampleJob, scratch.File("link.prn"), {"-q"});
    ASSERT_EQ(0, run.exitCode) << run.err;

    struct stat link {}, target {};
    ASSERT_EQ(0, lstat(scratch.File("link.prn").c_str(), &link));
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    ASSERT_EQ(0, stat(scratch.File("target.prn").c_str(), &target));
    EXPECT_EQ(0640u, target.st_mode & 07777);
    EXPECT_GT(ReadFileText(scratch.File("target.prn")).size(), 3u);
    EXPECT_EQ((std::set<std::string>{"link.prn", "target.prn"}), scratch.Names());
}

TEST(OutputPathTest, ALinkThatLeadsNowhereIsRefused)
{
    CScratchDirectory scratch;
    ASSERT_EQ(0, symlink("missing.prn", scratch.File("link.prn").c_str()));
    const ProcessResult run = RunPrint(kSampleJob, scratch.File("link.prn"), {"-q"});
    EXPECT_EQ(1, run.exitCode) << run.err;
    EXPECT_NE(std::string::npos, FailureReason(run, kSampleJob).find("symbolic link")) << run.err;
    EXPECT_EQ(std::set<std::string>{"link.prn"}, scratch.Names());
}

// The new output gets the mode the user's mask gives a new file.
TEST(OutputPathTest, ANewOutputFollowsTheUmask)
{
    CScratchDirectory scratch;
    const ProcessResult run = RunPrintUnder("umask 027", {kSampleJob, "-o", scratch.File("out.prn"), "-q"});
    ASSERT_EQ(0, run.exitCode) << run.err;
    struct stat info {};
    ASSERT_EQ(0, stat(scratch.File("out.prn").c_str(), &info));
    EXPECT_EQ(0640u, info.st_mode & 07777);
}

// A write that fails (here past the file size limit; a full disk the same) is reported with the
// system's reason, and the partial output is removed.
TEST(OutputPathTest, AFailedDeviceWriteSaysWhy)
{
    CScratchDirectory scratch;
    const ProcessResult run = RunPrintUnder("ulimit -f 16", {kSampleJob, "-o", scratch.File("out.prn")});
    EXPECT_EQ(1, run.exitCode) << "no death by SIGXFSZ: " << run.err;
    EXPECT_NE(std::string::npos, FailureReason(run, kSampleJob).find("File too large")) << run.err;
    EXPECT_TRUE(scratch.Names().empty());
}

} // namespace
