// The preview writes its pictures by the rules of print's output: never over a file the job reads,
// never in place of something that is not a regular file; and sides of sizes no picture can hold
// are grey boxes, not a failed preview.
#include <filesystem>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/e2e/E2eSupport.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/e2e/ZipBuilder.h"

namespace {

const std::string kSampleJob = kSourceDirectory + "/examples/jobs/sample.xps";
const std::string kPrinter = kSourceDirectory + "/examples/printers/office-a4-laser.xml";
constexpr char kTicket[] =
    R"(<psf:PrintTicket xmlns:psf="http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework" version="1"/>)";

struct RefusedCase {
    const char* name;
    const char* picture;                 // in the scratch directory
    std::vector<std::string> arguments;  // "@" stands for the scratch directory
    const char* reason;
    int status = 2;  // a usage error; a numbered name is judged once the sheets are counted
};

const RefusedCase kRefused[] = {
    {"job_ticket", "jt.xml", {"--job-ticket", "@/jt.xml"}, "is the job ticket"},
    {"user_ticket", "ut.xml", {"--user-ticket", "@/ut.xml"}, "is the user ticket"},
    {"printer_description", "printer.xml", {"--printer", "@/printer.xml"}, "is the printer description"},
    {"pipeline", "pipeline.xml", {"--pipeline", "@/pipeline.xml"}, "is the pipeline configuration"},
    // One picture a sheet: the first sheet's name is the job.
    {"numbered_job", "v%d.xps", {}, "'@/v1.xps' is the job itself", 1},
    {"fifo", "fifo.png", {}, "is not a regular file"},
};

class PreviewRefusesTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(PreviewRefusesTest, APictureOverAFileTheJobReads)
{
    const RefusedCase& c = GetParam();
    CScratchDirectory scratch;
    std::filesystem::copy_file(kSampleJob, scratch.File("v1.xps"));
    scratch.Write("jt.xml", kTicket);
    scratch.Write("ut.xml", kTicket);
    std::filesystem::copy_file(kPrinter, scratch.File("printer.xml"));
    std::filesystem::copy_file(kSourceDirectory + "/examples/pipeline.xml", scratch.File("pipeline.xml"));
    ASSERT_EQ(mkfifo(scratch.File("fifo.png").c_str(), 0600), 0);
    const std::set<std::string> before = scratch.Names();
    std::vector<std::string> command = {kXpsChain, "preview", scratch.File("v1.xps"), "-o", scratch.File(c.picture)};
    for (std::string argument : c.arguments) {
        if (argument[0] == '@')
            argument.replace(0, 1, scratch.Path());
        command.push_back(argument);
    }
    const ProcessResult result = RunProcess(command);
    EXPECT_EQ(result.exitCode, c.status) << result.err;
    std::string reason = c.reason;
    if (const std::size_t at = reason.find('@'); at != std::string::npos)
        reason.replace(at, 1, scratch.Path());
    EXPECT_NE(result.err.find(reason), std::string::npos) << result.err;
    EXPECT_EQ(scratch.Names(), before) << "nothing written";
    EXPECT_EQ(ReadFileText(scratch.File("jt.xml")), kTicket);
    EXPECT_EQ(ReadFileText(scratch.File("v1.xps")), ReadFileText(kSampleJob));
}

INSTANTIATE_TEST_SUITE_P(Names, PreviewRefusesTest, testing::ValuesIn(kRefused),
                         [](const testing::TestParamInfo<RefusedCase>& testCase) { return std::string(testCase.param.name); });

// Page widths no picture holds, the first page of two; the other page is drawn as usual.
class PreviewSizeTest : public testing::TestWithParam<const char*> {};

TEST_P(PreviewSizeTest, AnUnusableSizeIsAGreyBox)
{
    CScratchDirectory scratch;
    ZipEntries entries = MinimalXpsPackage();
    SetEntry(&entries, "Documents/1/FixedDocument.fdoc",
             R"(<FixedDocument xmlns="http://schemas.microsoft.com/xps/2005/06"><PageContent Source="/Documents/1/Pages/1.fpage"/>)"
             R"(<PageContent Source="/Documents/1/Pages/2.fpage"/></FixedDocument>)");
    SetEntry(&entries, "Documents/1/Pages/2.fpage",
             std::string(R"(<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" Width=")") + GetParam() +
                 R"(" Height="1056" xml:lang="en-US"><Path Data="M 96,96 L 720,96 720,960 Z" Fill="#FF3060C0"/></FixedPage>)");
    ASSERT_TRUE(WriteZip(scratch.File("sizes.xps"), entries));
    for (const char* picture : {"one.png", "sheet-%d.png"}) {
        const ProcessResult result = RunProcess({kXpsChain, "preview", scratch.File("sizes.xps"), "-o", scratch.File(picture)});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NE(result.err.find(": 2 sheets drawn in "), std::string::npos) << result.err;
    }
    // Two cells of a Letter page's width and an A4 page's height (the grey box) at 36 dpi: no
    // side grew to the page's size.
    const ProcessResult size = RunProcess({"/usr/bin/file", scratch.File("one.png")});
    EXPECT_NE(size.out.find("PNG image data, 660 x 473"), std::string::npos) << size.out;
    EXPECT_TRUE(FileExists(scratch.File("sheet-1.png")) && FileExists(scratch.File("sheet-2.png")));
}

INSTANTIATE_TEST_SUITE_P(Widths, PreviewSizeTest, testing::Values("6e9", "100000", "3e38", "inf"),
                         [](const testing::TestParamInfo<const char*>& testCase) {
                             return std::string(testCase.param) == "inf" ? std::string("inf") : "w" + std::string(testCase.param).substr(0, 3);
                         });

} // namespace
