// Headers and footers through the chain: corpus packages printed with a job ticket asking for a
// centred footer with the date, the time and the user's name, the job's user and time fixed on
// the command line. Every page carries the line in its markup, mutool shows it at the bottom of
// the page and nowhere else (also where the page is smaller than the paper), and the converter is
// told its characters in order.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/E2eSupport.h"
#include "tests/support/ScratchDirectory.h"

namespace {

const std::string kFooterTicket = kSourceDirectory + "/examples/tickets/job-footer-date-time-user.xml";
const std::vector<std::string> kJobOptions = {"--quiet", "--job-ticket", kFooterTicket, "--job-user", "alice",
                                              "--job-time", "2009-03-05T14:30:00Z"};
const std::string kFooter = "2009/03/05 2:30 PM alice";

// The single-character UnicodeString values of a text, in order: a header/footer draws one Glyphs
// per character, after the page's own content.
std::string SingleCharacters(const std::string& text, const std::regex& attribute)
{
    std::string joined;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), attribute); it != std::sregex_iterator(); ++it) {
        const std::string value = (*it)[1];
        if (value.size() == 1)
            joined += value;
    }
    return joined;
}

// Pixels whose grey level differs by more than 40 between the renders, above and below row split.
void CountChanges(const GreyImage& before, const GreyImage& after, int split, int* above, int* below)
{
    *above = *below = 0;
    for (int y = 0; y < std::min(before.height, after.height); ++y)
        for (int x = 0; x < std::min(before.width, after.width); ++x)
            if (std::abs(before.At(x, y) - after.At(x, y)) > 40)
                ++*(y < split ? above : below);
}

class HeaderFooterChainTest : public testing::TestWithParam<std::filesystem::path> {
protected:
    // The job's time is given in UTC and printed in the filters' local time.
    void SetUp() override { setenv("TZ", "UTC", 1); }
};

TEST_P(HeaderFooterChainTest, TheFooterShowsAtTheBottomOfEveryPage)
{
    CScratchDirectory scratch;
    const std::string job = GetParam().string();
    std::vector<std::string> options = kJobOptions;
    options.insert(options.end(), {"--stop-after", "finishfilter"});
    const ProcessResult run = RunPrint(job, scratch.File("out.xps"), options);
    ASSERT_EQ(0, run.exitCode) << run.err;

    const PackageParts parts = ReadPackageParts(scratch.File("out.xps"), ZipCheck::kConsistent);
    const std::regex unicode("UnicodeString=\"([^\"]*)\"");
    int pages = 0;
    for (const auto& [name, content] : parts) {
        if (content.substr(0, 200).find("<FixedPage") == std::string::npos)
            continue;
        ++pages;
        EXPECT_TRUE(SingleCharacters(content, unicode).ends_with(kFooter)) << name;
    }
    ASSERT_GT(pages, 0);

    std::vector<std::string> before, after;
    ASSERT_TRUE(RenderWithMutool(job, scratch.Path(), "in", &before, 72));
    ASSERT_TRUE(RenderWithMutool(scratch.File("out.xps"), scratch.Path(), "out", &after, 72));
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        GreyImage in, out;
        ASSERT_TRUE(ReadPnm(before[i], &in) && ReadPnm(after[i], &out));
        // The footer's line sits in the bottom tenth of the page as the paper shows it (a page
        // smaller than the paper ends above the paper's bottom); the rest of it is left alone.
        int above = 0, below = 0;
        CountChanges(in, out, std::min(in.height, out.height) * 9 / 10, &above, &below);
        EXPECT_GT(below, 150) << "page " << i + 1 << ": " << after[i];
        EXPECT_LT(above, 50) << "page " << i + 1 << ": " << after[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, HeaderFooterChainTest,
                         testing::Values(CorpusDir() + "/xps/pdfsharp-xps-Basic.xps",
                                         CorpusDir() + "/xps/aspose-pdf-old-35925_1_3.xps",
                                         // Letter and a landscape page on the printer's upright A4.
                                         CorpusDir() + "/xps/migradoc-ClusterMap.xps",
                                         CorpusDir() + "/xps/aspose-page-net-input1.xps"),
                         CorpusTestName);

TEST(HeaderFooterDeviceTest, TheConverterIsToldTheFootersCharactersInOrder)
{
    setenv("TZ", "UTC", 1);
    CScratchDirectory scratch;
    const std::string job = CorpusDir() + "/xps/aspose-page-net-mergedXPSfiles.xps";
    const ProcessResult run = RunPrint(job, scratch.File("job.log"), kJobOptions);
    ASSERT_EQ(0, run.exitCode) << run.err;
    const std::string log = ReadFileText(scratch.File("job.log"));
    // The log of every page starts at its DevModeSet.
    std::vector<std::string> pages;
    for (std::size_t at = log.find("\"call\":\"DevModeSet\""); at != std::string::npos;) {
        const std::size_t next = log.find("\"call\":\"DevModeSet\"", at + 1);
        pages.push_back(log.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    ASSERT_GE(pages.size(), 2u);
    const std::regex unicode("\"name\":\"UnicodeString\",\"value\":\"([^\"\\\\]*)\"");
    for (std::size_t i = 0; i < pages.size(); ++i)
        EXPECT_TRUE(SingleCharacters(pages[i], unicode).ends_with(kFooter)) << "page " << i + 1;
}

TEST(HeaderFooterDeviceTest, AFaultyDateFormatIsToldOnceAndThePagesPrintWithoutIt)
{
    // Tickets are validated against the printer, which gives each format option its own texts: a
    // faulty format comes with the printer's description.
    setenv("TZ", "UTC", 1);
    CScratchDirectory scratch;
    std::string printer = ReadFileText(kSourceDirectory + "/examples/printers/default.xml");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"string=\"%04d/%02d/%02d\"", "string=\"%s%s%s%n\""},
                                   {"name=\"xpschain Default Printer\"", "name=\"Faulty Formats\""}}) {
        const std::size_t at = printer.find(from);
        ASSERT_NE(std::string::npos, at) << from;
        printer.replace(at, from.size(), to);
    }
    scratch.Write("printer.xml", printer);
    const std::string job = CorpusDir() + "/xps/aspose-page-net-mergedXPSfiles.xps";
    const ProcessResult run =
        RunPrint(job, scratch.File("out.xps"),
                 {"--printer", scratch.File("printer.xml"), "--job-ticket", kFooterTicket, "--job-user", "alice",
                  "--stop-after", "finishfilter"});
    ASSERT_EQ(0, run.exitCode) << run.err;
    std::size_t told = 0;
    for (std::size_t at = run.err.find("no header or footer"); at != std::string::npos;
         at = run.err.find("no header or footer", at + 1))
        ++told;
    EXPECT_EQ(1u, told) << run.err;
    EXPECT_NE(std::string::npos, run.err.find("%s%s%s%n")) << run.err;
    const PackageParts parts = ReadPackageParts(scratch.File("out.xps"), ZipCheck::kConsistent);
    const std::regex unicode("UnicodeString=\"([^\"]*)\"");
    for (const auto& [name, content] : parts)
        EXPECT_FALSE(SingleCharacters(content, unicode).ends_with("alice")) << name << " draws no footer";
}

} // namespace
