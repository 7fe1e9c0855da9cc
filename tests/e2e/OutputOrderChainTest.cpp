// Page ranges, odd or even sides, reverse order, copies and custom paper sizes through the chain.
// Which sheet side comes out where is told by rendering (mutool): each side of the output is
// matched against the sides of the same job printed without the choice, and a blank back shows
// nothing. The device path is read in the converter's call log.
#include <regex>

#include <gtest/gtest.h>

#include "tests/e2e/E2eSupport.h"
#include "tests/e2e/PnmImage.h"
#include "tests/support/ScratchDirectory.h"

namespace {

const std::string kOutline = CorpusDir() + "/xps/pdfsharp-xps-outline.xps";  // 38 pages of text
// Eleven pages without tickets of their own, which would name their paper.
const std::string kUnticketed = CorpusDir() + "/xps/aspose-page-net-input2.xps";
constexpr int kBlank = 0;

class OutputOrderChainTest : public testing::Test {
protected:
    // The finisher's sheet sides of the job with options, rendered; empty when the job failed.
    std::vector<PnmImage> Sides(const std::vector<std::string>& options, const std::string& job = kOutline)
    {
        return Rendered(options, job, ".xps", {"--stop-after", "finishfilter", "--quiet"});
    }

    // The pages of the PDF of the job with options, rendered; empty when the job failed.
    std::vector<PnmImage> PdfPages(const std::vector<std::string>& options)
    {
        return Rendered(options, kOutline, ".pdf", {"--quiet"});
    }

    std::vector<PnmImage> Rendered(const std::vector<std::string>& options, const std::string& job, const std::string& ending,
                                   std::vector<std::string> arguments)
    {
        const std::string name = "job" + std::to_string(++runs_);
        const std::string output = scratch_.File(name + ending);
        for (const std::string& option : options)
            arguments.insert(arguments.end(), {"-O", option});
        const ProcessResult run = RunPrint(job, output, arguments);
        EXPECT_EQ(0, run.exitCode) << run.err;
        std::vector<std::string> files;
        std::vector<PnmImage> images;
        if (run.exitCode != 0 || !RenderWithMutool(output, scratch_.Path(), name, &files))
            return images;
        images.resize(files.size());
        for (std::size_t i = 0; i < files.size(); ++i)
            EXPECT_TRUE(ReadPnm(files[i], &images[i])) << files[i];
        return images;
    }

    // For each side of output, the number (from 1) of the side of reference it shows, kBlank for
    // an empty side, -1 for one that shows none of them.
    static std::vector<int> Identify(const std::vector<PnmImage>& reference, const std::vector<PnmImage>& output)
    {
        std::vector<int> numbers;
        for (const PnmImage& side : output) {
            if (MeanGreyDifference(side, PnmImage::Blank(side.width, side.height), Placement::TopLeft, 0) < 0.1) {
                numbers.push_back(kBlank);
                continue;
            }
            int best = -1;
            double bestDifference = 1.0;
            for (std::size_t i = 0; i < reference.size(); ++i) {
                const double difference = MeanGreyDifference(reference[i], side, Placement::TopLeft, 0);
                if (reference[i].width == side.width && reference[i].height == side.height && difference < bestDifference) {
                    best = static_cast<int>(i) + 1;
                    bestDifference = difference;
                }
            }
            numbers.push_back(best);
        }
        return numbers;
    }

    CScratchDirectory scratch_;
    int runs_ = 0;
};

struct ChoiceCase {
    const char* name;
    std::vector<std::string> layout;  // the job as the reference prints it
    std::vector<std::string> choice;  // what is chosen of it, over layout
    std::vector<int> sides;           // the reference's sides that come out, kBlank for a blank back
};

class OutputChoiceTest : public OutputOrderChainTest, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(OutputChoiceTest, TheChosenSidesComeOutInTheirOrder)
{
    const ChoiceCase& c = GetParam();
    const std::vector<PnmImage> reference = Sides(c.layout);
    std::vector<std::string> options = c.layout;
    options.insert(options.end(), c.choice.begin(), c.choice.end());
    const std::vector<PnmImage> output = Sides(options);
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(c.sides, Identify(reference, output));
}

const std::vector<std::string> kTwoSided = {"sides=two-sided-long-edge"};

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputChoiceTest,
    testing::Values(
        ChoiceCase{"RangesOneUp", {}, {"page-ranges=2-4,37-40"}, {2, 3, 4, 37, 38}},
        // The ranges count sheet sides: 38 pages four a side are 10 sides.
        ChoiceCase{"RangesFourUp", {"number-up=4"}, {"page-ranges=2,9-"}, {2, 9, 10}},
        ChoiceCase{"OddSidesTwoSided", kTwoSided, {"page-ranges=1-5", "page-set=odd"}, {1, 3, 5}},
        ChoiceCase{"EvenSidesTwoSided", kTwoSided, {"page-set=even", "page-ranges=-5"}, {2, 4}},
        // Each sheet keeps its front and back; the last sheet's front has a blank back.
        ChoiceCase{"ReversedTwoSided", kTwoSided, {"page-ranges=1-3", "outputorder=reverse"}, {3, kBlank, 1, 2}},
        ChoiceCase{"ReversedOneSided", {}, {"page-ranges=36-", "outputorder=reverse"}, {38, 37, 36}},
        ChoiceCase{"ReversedFourUpTwoSided", {"number-up=4", "sides=two-sided-long-edge"}, {"outputorder=reverse"},
                   {9, 10, 7, 8, 5, 6, 3, 4, 1, 2}}),
    [](const testing::TestParamInfo<ChoiceCase>& row) { return std::string(row.param.name); });

TEST_F(OutputOrderChainTest, NothingChangesForAJobThatAsksForNone)
{
    const std::string plain = scratch_.File("plain.xps"), asked = scratch_.File("asked.xps");
    ASSERT_EQ(0, RunPrint(kOutline, plain, {"--stop-after", "finishfilter", "--quiet"}).exitCode);
    ASSERT_EQ(0, RunPrint(kOutline, asked,
                          {"--stop-after", "finishfilter", "--quiet", "-O", "page-ranges=1-", "-O", "page-set=all", "-O",
                           "outputorder=normal", "-O", "copies=1"})
                     .exitCode);
    // The same parts with the same content, but for the job ticket, which holds the options.
    const PackageParts before = ReadPackageParts(plain), after = ReadPackageParts(asked);
    ASSERT_EQ(before.size(), after.size());
    for (const auto& [name, content] : before) {
        ASSERT_EQ(1u, after.count(name)) << name;
        if (name.find("Job_PT") == std::string::npos) {
            EXPECT_TRUE(content == after.at(name)) << name;
        }
    }
}

struct CopiesCase {
    const char* name;
    std::vector<std::string> job;     // the job as the reference prints it
    std::vector<std::string> choice;  // over it
    std::vector<int> pages;           // the reference's pages, kBlank for a blank back
};

const std::vector<std::string> kFiveSides = {"page-ranges=1-5", "sides=two-sided-long-edge"};

class PdfCopiesTest : public OutputOrderChainTest, public testing::WithParamInterface<CopiesCase> {};

// A PDF goes to printers that know nothing of the job's ticket: it holds the copies itself, each
// starting on a sheet of its own.
TEST_P(PdfCopiesTest, ThePdfHoldsEveryCopy)
{
    const std::vector<PnmImage> reference = PdfPages(GetParam().job);
    ASSERT_FALSE(reference.empty());
    std::vector<std::string> options = GetParam().job;
    options.insert(options.end(), GetParam().choice.begin(), GetParam().choice.end());
    EXPECT_EQ(GetParam().pages, Identify(reference, PdfPages(options)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PdfCopiesTest,
    testing::Values(CopiesCase{"Collated", kFiveSides, {"copies=3"}, {1, 2, 3, 4, 5, kBlank, 1, 2, 3, 4, 5, kBlank, 1, 2, 3, 4, 5, kBlank}},
                    CopiesCase{"Uncollated", kFiveSides, {"copies=3", "collate=false"},
                               {1, 2, 1, 2, 1, 2, 3, 4, 3, 4, 3, 4, 5, kBlank, 5, kBlank, 5, kBlank}},
                    CopiesCase{"ReversedCopies", kFiveSides, {"copies=2", "outputorder=reverse", "page-set=odd"},
                               {5, kBlank, 1, 3, 5, kBlank, 1, 3}},
                    // Two sheets of a booklet, two pages a side: its copies are whole, collated or not.
                    CopiesCase{"WholeBooklets", {"page-ranges=1-4", "booklet=on"}, {"copies=2", "collate=false"},
                               {1, 2, 3, 4, 1, 2, 3, 4}}),
    [](const testing::TestParamInfo<CopiesCase>& row) { return std::string(row.param.name); });

TEST_F(OutputOrderChainTest, APackageAskingForCountlessCopiesGetsNoEndlessPdf)
{
    // Two thousand million copies are held to 9999, which a PDF of 38 sides cannot hold either.
    scratch_.Write("copies.xml",
                   R"(<psf:PrintTicket xmlns:psf="http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework" )"
                   R"(xmlns:psk="http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords" )"
                   R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema" version="1">)"
                   R"(<psf:ParameterInit name="psk:JobCopiesAllDocuments"><psf:Value xsi:type="xsd:integer">2000000000</psf:Value>)"
                   R"(</psf:ParameterInit></psf:PrintTicket>)");
    const std::string output = scratch_.File("copies.pdf");
    const ProcessResult run = RunPrint(kOutline, output, {"--job-ticket", scratch_.File("copies.xml")});
    EXPECT_EQ(1, run.exitCode);
    EXPECT_EQ("9999 copies of 38 sheet sides would make a PDF of 379962 pages, more than the 100000 it may hold: ask for fewer copies",
              FailureReason(run, kOutline));
    EXPECT_FALSE(std::filesystem::exists(output));
}

// The converter's DevModeSet lines' values of key, one per sheet side.
std::vector<std::string> DevModeValues(const std::string& log, const std::string& key)
{
    std::vector<std::string> values;
    const std::regex line("\\{\"call\":\"DevModeSet\"[^\\n]*\"" + key + "\":([^,}]*)");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        values.push_back((*it)[1]);
    return values;
}

TEST_F(OutputOrderChainTest, TheDeviceMakesTheCopiesFromTheDeviceMode)
{
    for (const char* collate : {"collate=true", "collate=false"}) {
        const std::string output = scratch_.File(std::string(collate) + ".prn");
        const ProcessResult run = RunPrint(
            kOutline, output, {"--quiet", "-O", "page-ranges=1-5", "-O", "sides=two-sided-long-edge", "-O", "copies=3", "-O", collate});
        ASSERT_EQ(0, run.exitCode) << run.err;
        const std::string log = ReadFileText(output);
        // Five sides once each: the device repeats them, the chain does not.
        EXPECT_EQ(5u, CountOf(log, "{\"call\":\"XpsSetPageDevice\"")) << collate;
        EXPECT_EQ(std::vector<std::string>(5, "3"), DevModeValues(log, "copies")) << collate;
        EXPECT_EQ(std::vector<std::string>(5, "2"), DevModeValues(log, "duplex")) << collate;
    }
}

TEST_F(OutputOrderChainTest, ACustomSizeInMillimetresOrInchesIsThePapersSize)
{
    struct Size {
        const char* media;
        const char* tenths;    // the device mode's width and length, tenths of a millimetre
        int width, height;     // the side rendered at 36 dpi, in pixels
    };
    for (const Size& size : {Size{"media=Custom.100x150mm", "1000 1500", 142, 213}, Size{"media=Custom.4x6in", "1016 1524", 144, 216}}) {
        const std::string device = scratch_.File("custom.prn");
        const ProcessResult run = RunPrint(kUnticketed, device, {"--quiet", "-O", size.media, "-O", "page-ranges=1"});
        ASSERT_EQ(0, run.exitCode) << run.err;
        const std::string log = ReadFileText(device);
        EXPECT_EQ(std::vector<std::string>{"\"CustomMediaSize\""}, DevModeValues(log, "formName")) << size.media;
        const auto width = DevModeValues(log, "paperWidth"), length = DevModeValues(log, "paperLength");
        ASSERT_EQ(1u, width.size());
        EXPECT_EQ(size.tenths, width[0] + " " + length[0]) << size.media;
        // Fitted to the paper, the side takes the paper's size.
        const std::vector<PnmImage> sides = Sides({size.media, "fit-to-page=true", "page-ranges=1"}, kUnticketed);
        ASSERT_EQ(1u, sides.size());
        EXPECT_NEAR(size.width, sides[0].width, 1) << size.media;
        EXPECT_NEAR(size.height, sides[0].height, 1) << size.media;
    }
}

TEST_F(OutputOrderChainTest, AChoiceOfNoPageFailsTheJobAndAMalformedListIsRefusedBeforeIt)
{
    const std::string output = scratch_.File("none.prn");
    ProcessResult run = RunPrint(kOutline, output, {"-O", "page-ranges=40-50"});
    EXPECT_EQ(1, run.exitCode);
    EXPECT_EQ("page-ranges=40-50 chooses none of the job's 38 sheet sides", FailureReason(run, kOutline));
    EXPECT_FALSE(std::filesystem::exists(output));
    run = RunPrint(kOutline, output, {"-O", "number-up=16", "-O", "page-ranges=2", "-O", "page-set=odd"});
    EXPECT_EQ(1, run.exitCode);
    EXPECT_EQ("page-ranges=2 with page-set=odd chooses none of the job's 3 sheet sides", FailureReason(run, kOutline));
    run = RunPrint(kOutline, output, {"-O", "page-ranges=3-1"});
    EXPECT_EQ(2, run.exitCode);
    EXPECT_NE(std::string::npos, run.err.find("page-ranges=3-1 cannot be taken")) << run.err;
    EXPECT_FALSE(std::filesystem::exists(output));
}

} // namespace
