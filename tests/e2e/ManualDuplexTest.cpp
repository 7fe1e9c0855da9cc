// Manual two-sided printing through the whole chain: the reference converter keeps the back sides
// in files of its own, the RIP filter lists them and asks the user's desktop (played by xpschain)
// to start xpschain-duplex, which appends them to the device data after the front sides. Nothing
// of the job stays in the temporary directory.
#include <algorithm>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/e2e/E2eSupport.h"
#include "tests/support/ScratchDirectory.h"

namespace {

const std::string kJob = kSourceDirectory + "/../shared/corpus/xps/groupdocs-conversion-sample.xps";

std::string DuplexTicket(const char* method)
{
    return std::string(R"(<psf:PrintTicket xmlns:psf="http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework")"
                       R"( xmlns:psk="http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords")"
                       R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema")"
                       R"( xmlns:xc="http://schemas.xpschain.org/printing/2026/keywords" version="1">)"
                       R"(<psf:Feature name="psk:JobDuplexAllDocumentsContiguously"><psf:Option name="psk:TwoSidedLongEdge">)"
                       R"(<psf:ScoredProperty name="psk:DuplexMode"><psf:Value xsi:type="xsd:string">)") +
           method + "</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature></psf:PrintTicket>";
}

// The call log cut into pieces: each page from its DevModeSet on (that line left out, since it
// tells the duplex method), and the closing calls on their own.
std::vector<std::string> Pieces(const std::string& log)
{
    std::vector<std::string> pieces(1);
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const bool pageStarts = line.starts_with(R"({"call":"DevModeSet")");
        if (pageStarts || line.starts_with(R"({"call":"PrnCtrlXPS2SPDLClose")")) {
            pieces.emplace_back();
            if (pageStarts)
                continue;
        }
        pieces.back() += line + "\n";
    }
    return pieces;
}

class ManualDuplexTest : public testing::Test {
protected:
    ManualDuplexTest() { std::filesystem::create_directory(temporary); }

    ProcessResult Print(const char* method, const std::string& output, const std::vector<std::string>& more = {})
    {
        const std::string ticket = scratch.File(std::string(method) + ".xml");
        scratch.Write(std::string(method) + ".xml", DuplexTicket(method));
        std::vector<std::string> argv = {"/usr/bin/env", "TMPDIR=" + temporary, kXpsChain, "print", kJob,
                                         "-o", output, "--user-ticket", ticket};
        argv.insert(argv.end(), more.begin(), more.end());
        return RunProcess(argv);
    }
    bool TemporaryIsEmpty() const { return std::filesystem::is_empty(temporary); }

    CScratchDirectory scratch;
    const std::string temporary = scratch.File("tmp");
};

TEST_F(ManualDuplexTest, FrontSidesThenBackSidesInTheirOrder)
{
    const ProcessResult automatic = Print("Automatic", scratch.File("automatic.log"), {"--yes"});
    ASSERT_EQ(0, automatic.exitCode) << automatic.err;
    const ProcessResult manual = Print("Manual", scratch.File("manual.log"), {"--yes"});
    ASSERT_EQ(0, manual.exitCode) << manual.err;
    EXPECT_TRUE(TemporaryIsEmpty()) << "the file list and the back sides are removed";

    // Open, pages 1 to 4, close; by hand: open, pages 1 and 3, close, then pages 2 and 4.
    const std::vector<std::string> pages = Pieces(ReadFileText(scratch.File("automatic.log")));
    ASSERT_EQ(pages.size(), 6u);
    const std::vector<std::string> expected = {pages[0], pages[1], pages[3], pages[5], pages[2], pages[4]};
    const std::vector<std::string> printed = Pieces(ReadFileText(scratch.File("manual.log")));
    ASSERT_EQ(printed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(printed[i], expected[i]) << "piece " << i;
}

// The README's example, and the options that say the same: the sample job's own ticket asks for
// one side, the job settings given on the command line win.
TEST_F(ManualDuplexTest, TheReadmesExampleAndTheOptionsPrintTwoSidedByHand)
{
    const std::string sample = kSourceDirectory + "/examples/jobs/sample.xps";
    const std::string automatic = scratch.File("automatic.log");
    ASSERT_EQ(0, RunPrint(sample, automatic, {"-O", "sides=two-sided-long-edge"}).exitCode);
    const std::vector<std::string> pages = Pieces(ReadFileText(automatic));
    ASSERT_EQ(pages.size(), 10u) << "the opening, eight sides, the closing calls";
    std::vector<std::string> expected = {pages[0]};
    for (std::size_t side = 1; side <= 8; side += 2)
        expected.push_back(pages[side]);
    expected.push_back(pages[9]);
    for (std::size_t side = 2; side <= 8; side += 2)
        expected.push_back(pages[side]);
    const std::vector<std::string> rows[] = {
        {"--job-ticket", kSourceDirectory + "/examples/tickets/job-manual-duplex.xml", "--yes"},
        {"-O", "sides=two-sided-long-edge", "-O", "manual-duplex=on", "--yes"},
    };
    for (const std::vector<std::string>& more : rows) {
        const std::string output = scratch.File("manual.log");
        std::vector<std::string> argv = {"/usr/bin/env", "TMPDIR=" + temporary, kXpsChain, "print", sample, "-o", output};
        argv.insert(argv.end(), more.begin(), more.end());
        const ProcessResult run = RunProcess(argv);
        ASSERT_EQ(0, run.exitCode) << run.err;
        EXPECT_EQ(Pieces(ReadFileText(output)), expected) << testing::PrintToString(more);
        EXPECT_TRUE(TemporaryIsEmpty());
    }
}

TEST_F(ManualDuplexTest, WithoutAnAnswerTheBackSidesAreDropped)
{
    // Standard input is empty: nobody turns the stack.
    const ProcessResult run = Print("Manual", scratch.File("manual.log"));
    ASSERT_EQ(0, run.exitCode) << run.err;
    EXPECT_NE(run.err.find("turn it over"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("back sides are dropped"), std::string::npos) << run.err;
    const std::vector<std::string> printed = Pieces(ReadFileText(scratch.File("manual.log")));
    EXPECT_EQ(printed.size(), 4u) << "the opening, two front sides and the closing calls";
    EXPECT_TRUE(TemporaryIsEmpty());
}

TEST_F(ManualDuplexTest, AProgramNameWithADirectoryFailsTheJobAndLeavesNothing)
{
    const ProcessResult run =
        Print("Manual", scratch.File("manual.log"), {"--yes", "--property", "VxmdFileName64=../../../bin/sh"});
    EXPECT_EQ(1, run.exitCode) << run.err;
    EXPECT_NE(FailureReason(run, kJob).find("VxmdFileName64"), std::string::npos) << run.err;
    EXPECT_FALSE(FileExists(scratch.File("manual.log")));
    EXPECT_TRUE(TemporaryIsEmpty());
}

} // namespace
