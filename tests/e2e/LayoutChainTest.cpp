// The layout filter in the chain: a job asking for two-sided printing with --job-ticket comes out
// with every logical page on a composed page of its own, which independent readers render with
// the page's own image.
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/e2e/E2eSupport.h"
#include "tests/e2e/PnmImage.h"
#include "tests/support/ScratchDirectory.h"

namespace {

constexpr char kTwoSided[] =
    R"(<psf:PrintTicket xmlns:psf="http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework" )"
    R"(xmlns:psk="http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords" version="1">)"
    R"(<psf:Feature name="psk:JobDuplexAllDocumentsContiguously"><psf:Option name="psk:TwoSidedLongEdge"/></psf:Feature>)"
    R"(</psf:PrintTicket>)";

void WriteFile(const std::string& path, const std::string& text)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

class TwoSidedLayoutTest : public testing::TestWithParam<std::filesystem::path> {};

TEST_P(TwoSidedLayoutTest, EveryPageIsComposedOnASheetOfItsOwnAndRendersAsBefore)
{
    CScratchDirectory scratch;
    const std::string job = GetParam().string();
    const std::string ticket = scratch.File("two-sided.xml");
    WriteFile(ticket, kTwoSided);
    const std::string output = scratch.File("out.xps");
    const ProcessResult run = RunPrint(job, output, {"--stop-after", "layoutfilter", "--job-ticket", ticket, "--quiet"});
    ASSERT_EQ(0, run.exitCode) << run.err;

    std::vector<std::string> before, after;
    ASSERT_TRUE(RenderWithMutool(job, scratch.Path(), "in", &before));
    ASSERT_TRUE(RenderWithMutool(output, scratch.Path(), "out", &after)) << "the output renders";
    ASSERT_EQ(before.size(), after.size()) << "one sheet side per logical page";

    std::size_t composed = 0;
    for (const auto& [name, content] : ReadPackageParts(output, ZipCheck::kConsistent))
        composed += name.rfind("/LO_NUpPage_", 0) == 0 ? 1 : 0;
    EXPECT_EQ(composed, before.size()) << "every page went onto a composed page";

    for (std::size_t i = 0; i < before.size(); ++i) {
        PnmImage in, out;
        ASSERT_TRUE(ReadPnm(before[i], &in));
        ASSERT_TRUE(ReadPnm(after[i], &out));
        std::string why;
        EXPECT_TRUE(ShowsPageImage(in, out, &why)) << "page " << i + 1 << ": " << why;
    }

    std::vector<std::string> gxpsBefore, gxpsAfter;
    if (RenderWithXpsToPng(job, scratch.Path(), "gin", &gxpsBefore)) {
        EXPECT_TRUE(RenderWithXpsToPng(output, scratch.Path(), "gout", &gxpsAfter)) << "xpstopng renders the output";
        // xpstopng draws the first document; with job-level N-up the later ones continue it.
        EXPECT_GE(gxpsAfter.size(), gxpsBefore.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, TwoSidedLayoutTest, testing::ValuesIn(CorpusPackages()), CorpusTestName);

TEST(JobTicketOption, ATicketThatIsNotAPrintTicketIsRefusedBeforeTheJobStarts)
{
    CScratchDirectory scratch;
    const std::string ticket = scratch.File("settings.xml");
    WriteFile(ticket, "<PrintCapabilities/>");
    const std::string job = kSourceDirectory + "/examples/jobs/sample.xps";
    const ProcessResult run = RunPrint(job, scratch.File("out.xps"), {"--stop-after", "layoutfilter", "--job-ticket", ticket});
    EXPECT_EQ(2, run.exitCode) << run.err;
    EXPECT_EQ(FailureReason(run, job).rfind(ticket + ": not a PrintTicket", 0), 0u) << run.err;
    EXPECT_EQ(std::set<std::string>{"settings.xml"}, scratch.Names()) << "no output";
}

TEST(JobTicketOption, TheJobTicketTravelsWithTheSequenceAndAsksForNUp)
{
    CScratchDirectory scratch;
    const std::string ticket = scratch.File("two-up.xml");
    WriteFile(ticket, ReadFileText(kSourceDirectory + "/examples/tickets/user-2up-duplex.xml"));
    const std::string job = kSourceDirectory + "/examples/jobs/sample.xps";
    const std::string output = scratch.File("out.xps");
    const ProcessResult run = RunPrint(job, output, {"--stop-after", "layoutfilter", "--job-ticket", ticket, "--quiet"});
    ASSERT_EQ(0, run.exitCode) << run.err;
    std::vector<std::string> before, after;
    ASSERT_TRUE(RenderWithMutool(job, scratch.Path(), "in", &before));
    ASSERT_TRUE(RenderWithMutool(output, scratch.Path(), "out", &after));
    EXPECT_EQ(after.size(), (before.size() + 1) / 2) << "two pages per sheet";
}

}  // namespace
