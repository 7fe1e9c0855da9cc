// A filter that does not stop once the job was ended (stuck in a converter, say) does not hang
// xpschain: after the grace the job fails by the filter's name and leaves no output behind.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/e2e/E2eSupport.h"
#include "tests/support/ScratchDirectory.h"

namespace {

TEST(StuckFilterTest, TheJobFailsByTheStuckFiltersNameAndLeavesNoOutput)
{
    CScratchDirectory scratch;
    std::filesystem::create_directory(scratch.File("plugins"));
    std::filesystem::create_symlink(TEST_FILTER_MODULE, scratch.File("plugins/libtestfilter.so"));
    // The first filter fails at the first page; the second waits for good, deaf to the shutdown.
    scratch.Write("pipeline.xml", R"(<Pipeline>
  <Filter name="testfilter" library="libtestfilter.so" clsid="{0A000000-0000-4000-8000-000000000002}"/>
  <Filter name="hangfilter" library="libtestfilter.so" clsid="{0A000000-0000-4000-8000-000000000005}"/>
</Pipeline>)");
    const std::set<std::string> before = scratch.Names();

    const ProcessResult run = RunPrint(kSourceDirectory + "/examples/jobs/sample.xps", scratch.File("out.xps"),
                                       {"--pipeline", scratch.File("pipeline.xml"), "--plugin-dir", scratch.File("plugins")});
    EXPECT_EQ(1, run.exitCode) << run.err;
    EXPECT_EQ(0, run.signal) << run.err;
    EXPECT_NE(std::string::npos, run.err.find("hangfilter did not stop within 5 s of the end of the job")) << run.err;
    EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n')) << "one line: " << run.err;
    EXPECT_EQ(before, scratch.Names()) << "no output file and no temporary file";
}

} // namespace
