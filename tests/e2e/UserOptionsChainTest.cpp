// Job options as a user gives them, through the real command: they win over the package's own
// document and page tickets, a watermark image named on the command line is drawn, -o takes no
// job option and "-" for standard output, booleans and the PPD's names are taken as CUPS takes them.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>
#include <png.h>

#include "tests/e2e/E2eSupport.h"
#include "tests/support/ScratchDirectory.h"

namespace {

// Its pages carry tickets of their own (Letter, A4 and three landscape pages).
const std::string kTicketedJob = "aspose-page-net-mergedXPSfiles.xps";

// Reads the whole file in binary mode so the device data are compared byte for byte; if the file
// cannot be opened, nothing is read and the result is empty.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The paper the converter was set up with for each page: "WIDTHxHEIGHT/ROTATION ..." in microns,
// as the reference converter's device data log XpsSetPageDevice.
std::string PageDevices(const std::string& deviceData)
{
    // Static, so the pattern is built once for all calls. It captures width, height and rotation
    // and matches the resolutions without keeping them. For example, a record with width 215900,
    // height 279400 and rotation 2 becomes "215900x279400/2".
    static const std::regex device(R"re("call":"XpsSetPageDevice","width":(\d+),"height":(\d+),"resX":\d+,"resY":\d+,"rotation":(\d+))re");
    std::string pages;
    // Matches are taken in the order they appear in the data, so the string lists the pages in
    // order, joined by single spaces. Data with no XpsSetPageDevice call give an empty string.
    for (std::sregex_iterator at(deviceData.begin(), deviceData.end(), device), end; at != end; ++at)
        pages += (pages.empty() ? "" : " ") + (*at)[1].str() + "x" + (*at)[2].str() + "/" + (*at)[3].str();
    return pages;
}

// The FixedPage widths the converter read, in the markup's words.
std::string PageWidths(const std::string& deviceData)
{
    // Matches only when the FixedPage start is followed, on the next lines, by a read of Height
    // and then a read of Width. If the converter read the attributes in another order, nothing
    // would match. The Width is kept as written, so "1122.239990234" is compared as text, not as a
    // number.
    static const std::regex width(R"re("call":"XPSStartElem","name":"FixedPage"\}\n\{"call":"XPSReadAtt","name":"Height","value":"[^"]*"\}\n\{"call":"XPSReadAtt","name":"Width","value":"([^"]*)")re");
    std::string pages;
    for (std::sregex_iterator at(deviceData.begin(), deviceData.end(), width), end; at != end; ++at)
        pages += (pages.empty() ? "" : " ") + (*at)[1].str();
    return pages;
}

// Each row prints the ticketed job with its options and compares every page's paper, rotation and
// Width with the expected strings.
TEST(UserOptionsChainTest, OptionsWinOverThePagesOwnTickets)
{
    // The job comes from the corpus, which may not be present, so the test is skipped rather than
    // failed.
    const std::string job = CorpusDir() + "/xps/" + kTicketedJob;
    if (!std::filesystem::exists(job))
        GTEST_SKIP() << "the corpus job " << job << " is absent";
    CScratchDirectory scratch;
    struct Row {
        std::vector<std::string> options;
        std::string devices;  // per page: paper width x height / rotation (2 portrait, 5 landscape)
        std::string widths;   // per page: the FixedPage's Width (changes only when the page is fitted)
    };
    // The first row, with no options, is the baseline from the pages' own tickets. media=A5
    // changes every page's paper but keeps each page's rotation and Width. orientation-requested=4
    // turns only the first page from 2 to 5, and portrait sets all five to 2. Only fit with A5
    // changes the widths, for example 816 to 559.38.
    const Row rows[] = {
        {{}, "215900x279400/2 210000x297000/5 253999x190499/5 253999x190499/5 253999x190499/5",
         "816 1122.239990234 960 960 960"},
        {{"-O", "media=A5"}, "148000x210000/2 148000x210000/5 148000x210000/5 148000x210000/5 148000x210000/5",
         "816 1122.239990234 960 960 960"},
        {{"-O", "orientation-requested=4"},
         "215900x279400/5 210000x297000/5 253999x190499/5 253999x190499/5 253999x190499/5", "816 1122.239990234 960 960 960"},
        {{"-O", "orientation-requested=portrait"},
         "215900x279400/2 210000x297000/2 253999x190499/2 253999x190499/2 253999x190499/2", "816 1122.239990234 960 960 960"},
        {{"-O", "print-scaling=fit", "-O", "media=A5"},
         "148000x210000/2 148000x210000/5 148000x210000/5 148000x210000/5 148000x210000/5", "559.38 793.71 793.71 793.71 793.71"},
    };
    for (const Row& row : rows) {
        const std::string output = scratch.File("out.prn");
        const ProcessResult run = RunPrint(job, output, row.options);
        // Stops at the first row whose run fails, before its output is read.
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string data = ReadFile(output);
        // The row's options are printed so that a failure names the row.
        EXPECT_EQ(PageDevices(data), row.devices) << testing::PrintToString(row.options);
        EXPECT_EQ(PageWidths(data), row.widths) << testing::PrintToString(row.options);
    }
}

// A PNG of a solid black square, 60 pixels a side, written with libpng.
std::string BlackSquarePng(const CScratchDirectory& scratch)
{
    const std::string png = scratch.File("mark.png");
    // The simplified libpng API needs a zeroed image whose version is set before writing.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 60;
    image.height = 60;
    image.format = PNG_FORMAT_GRAY;
    // PNG_FORMAT_GRAY takes one byte per pixel, so 60 × 60 zero bytes are an all-black square.
    const std::string pixels(60 * 60, '\0');
    // Row stride 0 lets libpng derive the stride from the width. The call's result is not checked
    // here; the test checks the file exists instead.
    png_image_write_to_file(&image, png.c_str(), 0, pixels.data(), 0, nullptr);
    return png;
}

// Black pixels of the first page of package rendered by mutool.
std::size_t DarkPixels(const std::string& package, const CScratchDirectory& scratch, const std::string& prefix)
{
    std::vector<std::string> pages;
    GreyImage image;
    // A failed render, no pages, or an unreadable image gives 0 dark pixels, and the test's
    // greater-than check then fails.
    if (!RenderWithMutool(package, scratch.Path(), prefix, &pages) || pages.empty() || !ReadPnm(pages.front(), &image))
        return 0;
    std::size_t dark = 0;
    for (const unsigned char pixel : image.pixels)
        dark += pixel < 16;
    return dark;
}

TEST(UserOptionsChainTest, AWatermarkImageNamedOnTheCommandLineIsDrawn)
{
    CScratchDirectory scratch;
    const std::string mark = BlackSquarePng(scratch);
    ASSERT_TRUE(std::filesystem::exists(mark));
    std::filesystem::create_directory(scratch.File("folder"));
    const std::string job = kSourceDirectory + "/examples/jobs/sample.xps";
    // The baseline stops after finishfilter like the marked runs, so both outputs are XPS packages
    // that mutool can render.
    const ProcessResult plain = RunPrint(job, scratch.File("plain.xps"), {"--stop-after", "finishfilter"});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    const std::size_t without = DarkPixels(scratch.File("plain.xps"), scratch, "plain");
    // The same image is named three ways: as an absolute path, together with a watermark folder,
    // and relative to the working directory.
    const std::vector<std::string> rows[] = {
        {"-O", "watermark-file=" + mark},
        {"-O", "watermark-file=" + mark, "--property", "WatermarkFolder=" + scratch.File("folder")},
        // Named relatively, from where the command runs.
        {"-O", "watermark-file=" + std::filesystem::relative(mark).string()},
    };
    int row = 0;
    for (const std::vector<std::string>& options : rows) {
        const std::string output = scratch.File("marked" + std::to_string(++row) + ".xps");
        std::vector<std::string> more = {"--stop-after", "finishfilter"};
        more.insert(more.end(), options.begin(), options.end());
        const ProcessResult run = RunPrint(job, output, more);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // A usable image must not cause any warning on standard error.
        EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
        // The 60-pixel square (96 dpi when the image states none) is about 22 pixels a side at 36 dpi.
        EXPECT_GT(DarkPixels(output, scratch, "marked" + std::to_string(row)), without + 20 * 20)
            << testing::PrintToString(options);
    }
}

// Each row names an unusable watermark file: one that does not exist, and the scratch directory
// itself, which is not a regular file. The run must stop with exit code 2, give the exact reason,
// and leave no output.
TEST(UserOptionsChainTest, AWatermarkImageThatCannotBeUsedIsRefusedBeforeTheJob)
{
    CScratchDirectory scratch;
    const std::string job = kSourceDirectory + "/examples/jobs/sample.xps";
    const std::string output = scratch.File("out.prn");
    const std::pair<std::string, std::string> rows[] = {
        {scratch.File("missing.png"), "watermark-file=" + scratch.File("missing.png") + " cannot be taken: cannot read the file '" +
                                          scratch.File("missing.png") + "'"},
        {scratch.Path(), "watermark-file=" + scratch.Path() + " cannot be taken: '" + scratch.Path() + "' is not a regular file"},
    };
    for (const auto& [file, message] : rows) {
        const ProcessResult run = RunPrint(job, output, {"-O", "watermark-file=" + file});
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_EQ(FailureReason(run, job), message);
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

TEST(UserOptionsChainTest, TheOutputOptionTakesNoJobOption)
{
    CScratchDirectory scratch;
    const std::string job = kSourceDirectory + "/examples/jobs/sample.xps";
    const std::string output = scratch.File("out.prn");
    const std::pair<std::vector<std::string>, std::string> rows[] = {
        {{"-o", output, "-o", "number-up=2"},
         "-o is given twice ('" + output + "' and 'number-up=2'): give job options with -O NAME=VALUE"},
        {{"-o", "number-up=2"}, "-o number-up=2 names the output, not a job option: give job options with -O NAME=VALUE"},
        {{"-o", "PageSize=A4"}, "-o PageSize=A4 names the output, not a job option: give job options with -O NAME=VALUE"},
    };
    for (const auto& [arguments, message] : rows) {
        // The command line is built by hand so the -o arguments stand exactly as each row gives
        // them.
        std::vector<std::string> argv = {kXpsChain, "print", job};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const ProcessResult run = RunProcess(argv);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        // The whole of standard error is compared, including the hint line, so any extra output
        // fails the test.
        EXPECT_EQ(run.err, "xpschain: " + message + "\nTry 'xpschain --help'.\n");
        // A refused command line must write nothing into the scratch directory.
        EXPECT_TRUE(scratch.Names().empty());
    }
}

TEST(UserOptionsChainTest, DashWritesTheOutputToStandardOutput)
{
    CScratchDirectory scratch;
    const std::string job = kSourceDirectory + "/examples/jobs/sample.xps";
    // Standard output is checked for the full chain and for a chain stopped after finishfilter.
    const std::vector<std::string> rows[] = {{}, {"--stop-after", "finishfilter"}};
    for (const std::vector<std::string>& more : rows) {
        const std::string file = scratch.File("out");
        const ProcessResult toFile = RunPrint(job, file, more);
        ASSERT_EQ(toFile.exitCode, 0) << toFile.err;
        const ProcessResult toStandardOutput = RunPrint(job, "-", more);
        ASSERT_EQ(toStandardOutput.exitCode, 0) << toStandardOutput.err;
        EXPECT_FALSE(toStandardOutput.out.empty());
        // EXPECT_TRUE on the comparison keeps gtest from printing both outputs when they differ;
        // only the options are printed.
        EXPECT_TRUE(toStandardOutput.out == ReadFile(file)) << testing::PrintToString(more);
        EXPECT_NE(toStandardOutput.err.find("pages written to standard output"), std::string::npos) << toStandardOutput.err;
        // "-" means standard output and must not be created as a file in the working directory.
        EXPECT_FALSE(std::filesystem::exists("-"));
        // Removing the file makes the next row write it afresh.
        std::filesystem::remove(file);
    }
}

TEST(UserOptionsChainTest, AnOptionWhoseFilterDoesNotRunSaysSo)
{
    CScratchDirectory scratch;
    const std::string job = kSourceDirectory + "/examples/jobs/sample.xps";
    // With prepfilter as the last filter, number-up and mirror each warn; the bare "-O mirror" is
    // reported as mirror=true. With layoutfilter as the last filter, booklet and watermark give no
    // warning.
    const std::pair<std::vector<std::string>, std::vector<std::string>> rows[] = {
        {{"--stop-after", "prepfilter", "-O", "number-up=2", "-O", "mirror"},
         {"number-up=2 takes no effect: the chain does not run layoutfilter",
          "mirror=true takes no effect: the chain does not run finishfilter"}},
        {{"--stop-after", "layoutfilter", "-O", "booklet=on", "-O", "watermark=DRAFT"}, {}},
        {{"--stop-after", "orderfilter", "-O", "poster=4"}, {"poster=4 takes no effect: the chain does not run layoutfilter"}},
    };
    for (const auto& [more, warnings] : rows) {
        const ProcessResult run = RunPrint(job, scratch.File("out.xps"), more);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // The count must match exactly, so any warning beyond the expected ones fails the test.
        EXPECT_EQ(CountOf(run.err, "warning:"), warnings.size()) << run.err;
        for (const std::string& warning : warnings)
            EXPECT_NE(run.err.find("xpschain: " + job + ": warning: " + warning + "\n"), std::string::npos) << run.err;
        // The same options with --quiet added must leave standard error completely empty.
        const ProcessResult quiet = RunPrint(job, scratch.File("quiet.xps"), [&] {
            std::vector<std::string> all = more;
            all.push_back("--quiet");
            return all;
        }());
        EXPECT_EQ(quiet.err, "");
    }
}

// Each pair is one spelling of an option and its equivalent, such as yes, true, a bare name or a
// PPD name like Duplex=DuplexTumble for sides=two-sided-short-edge.
TEST(UserOptionsChainTest, BooleansAndThePpdsNamesAreTakenAsCupsTakesThem)
{
    CScratchDirectory scratch;
    const std::string job = kSourceDirectory + "/examples/jobs/sample.xps";
    // Each pair gives the same device data, which differ from a job without options.
    const std::pair<std::vector<std::string>, std::vector<std::string>> rows[] = {
        {{"-O", "booklet=yes"}, {"-O", "booklet=on"}},
        {{"-O", "booklet=true"}, {"-O", "booklet=on"}},
        {{"-O", "mirror"}, {"-O", "mirror=true"}},
        {{"-O", "mirror=on"}, {"-O", "mirror=yes"}},
        {{"-O", "fit-to-page=on", "-O", "media=A5"}, {"-O", "fit-to-page=true", "-O", "media=A5"}},
        {{"-O", "manual-duplex=yes", "-O", "sides=two-sided-long-edge", "--yes"},
         {"-O", "manual-duplex=on", "-O", "sides=two-sided-long-edge", "--yes"}},
        {{"-O", "PageSize=A5"}, {"-O", "media=A5"}},
        {{"-O", "Duplex=DuplexNoTumble"}, {"-O", "sides=two-sided-long-edge"}},
        {{"-O", "Duplex=DuplexTumble"}, {"-O", "sides=two-sided-short-edge"}},
    };
    // The device data of a job without options, for checking that each option really takes effect.
    ASSERT_EQ(RunPrint(job, scratch.File("plain.prn")).exitCode, 0);
    const std::string plain = ReadFile(scratch.File("plain.prn"));
    for (const auto& [given, equivalent] : rows) {
        const ProcessResult first = RunPrint(job, scratch.File("given.prn"), given);
        const ProcessResult second = RunPrint(job, scratch.File("equivalent.prn"), equivalent);
        ASSERT_EQ(first.exitCode, 0) << first.err;
        ASSERT_EQ(second.exitCode, 0) << second.err;
        const std::string data = ReadFile(scratch.File("given.prn"));
        // Both spellings must produce identical device data.
        EXPECT_TRUE(data == ReadFile(scratch.File("equivalent.prn"))) << testing::PrintToString(given);
        // Differing from the plain job shows the option was applied, not ignored by both spellings
        // alike.
        EXPECT_FALSE(data == plain) << testing::PrintToString(given);
    }
    // "no" is no booklet.
    ASSERT_EQ(RunPrint(job, scratch.File("no.prn"), {"-O", "booklet=no"}).exitCode, 0);
    ASSERT_EQ(RunPrint(job, scratch.File("off.prn"), {"-O", "booklet=off"}).exitCode, 0);
    // "no" and "off" are compared only with each other, because neither is expected to differ from
    // the plain job.
    EXPECT_TRUE(ReadFile(scratch.File("no.prn")) == ReadFile(scratch.File("off.prn")));
}

} // namespace
