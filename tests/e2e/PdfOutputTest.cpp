// The PDF output of xpschain print, checked with readers made elsewhere: pdfinfo (pages), pdffonts
// (every font embedded), qpdf --check, and mutool's drawing of the PDF against its drawing of the
// finisher's package (--stop-after finishfilter) with the same settings. Pages the renderer cannot
// draw, or that crash it, are blank with a warning; an interrupt leaves nothing behind.
#include <algorithm>
#include <cairo.h>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "tests/e2e/E2eSupport.h"
#include "tests/e2e/PnmImage.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/e2e/ZipBuilder.h"

namespace {

// Mean grey difference of two drawings of the same page at 36 dpi by one renderer, one from the
// PDF and one from the package: antialiasing and resampling of images differ a little.
constexpr double kSameDrawing = 6.0;
// Pages that libgxps, which draws the PDF, draws otherwise than mutool draws the package: radial
// and tiled brushes it leaves out, CMYK colours, glyph offsets. The largest difference measured
// on the package's pages, and a quarter more.
const std::map<std::string, double> kRendererDifferences = {
    {"aspose-page-c-WorkingWithDocumentConversion-input.xps", 36}, {"aspose-page-net-input.xps", 23},
    {"aspose-page-net-mergedXPSfiles.xps", 23},                   {"aspose-page-net-output2.xps", 11},
    {"pdfsharp-xps-FontSpace.xps", 22},                           {"pdfsharp-xps-cmyk.xps", 30},
};

// The settings a PDF is made with: the options, and whether the PDF's pages are the finisher's
// sides with a blank page after each (a two-sided poster's back sides).
struct Mode {
    const char* name;
    std::vector<std::string> options;
    bool blankBacks = false;
};

const Mode kPlain{"plain", {}};
const Mode kModes[] = {
    {"four_up_two_sided", {"-O", "number-up=4", "-O", "sides=two-sided-long-edge"}},
    // The layout puts a booklet's two pages on one side for a PDF: the reference asks for that.
    {"booklet", {"-O", "booklet=on"}},
    {"poster", {"-O", "poster=4", "-O", "sides=two-sided-long-edge"}, true},
    {"watermark", {"-O", "watermark=DRAFT"}},
};

// Checks the PDF of job made with mode: its pages, each the finisher's side (or a blank back after it) against the finisher's package of the same job.
void CheckPdf(const std::string& job, const Mode& mode)
{
    CScratchDirectory scratch;
    const std::string pdf = scratch.File("out.pdf"), sheets = scratch.File("sheets.xps");
    // One copy, whatever the package's ticket asks for: the PDF would hold its copies, which the
    // finisher's package only names in its ticket.
    std::vector<std::string> options = mode.options;
    options.insert(options.end(), {"-O", "copies=1"});
    const ProcessResult printed = RunPrint(job, pdf, options);
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    // The reference asks in the user's words for the two pages a side the PDF path asks for.
    if (std::string(mode.name) == "booklet")
        options.insert(options.end(), {"-O", "number-up=2", "-O", "number-up-layout=lrtb"});
    options.insert(options.end(), {"--stop-after", "finishfilter"});
    const ProcessResult reference = RunPrint(job, sheets, options);
    ASSERT_EQ(reference.exitCode, 0) << reference.err;
    EXPECT_EQ((std::set<std::string>{"out.pdf", "sheets.xps"}), scratch.Names()) << "no temporary file is left";

    const ProcessResult fonts = RunProcess({"/usr/bin/pdffonts", pdf});
    ASSERT_EQ(fonts.exitCode, 0) << fonts.err;
    std::istringstream lines(fonts.out);
    std::string line;
    for (int number = 0; std::getline(lines, line); ++number) {
        std::istringstream fields(line);
        std::vector<std::string> words{std::istream_iterator<std::string>(fields), {}};
        // name type… encoding emb sub uni object-number generation
        if (number >= 2 && words.size() >= 6) {
            EXPECT_EQ(words[words.size() - 5], "yes") << "a font is not embedded: " << line;
        }
    }
    const ProcessResult checked = RunProcess({"/usr/bin/qpdf", "--check", pdf});
    EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
    const ProcessResult info = RunProcess({"/usr/bin/pdfinfo", pdf});

    const std::vector<PnmImage> drawn = MutoolImages(pdf, scratch.Path(), "pdf");
    const std::vector<PnmImage> expected = MutoolImages(sheets, scratch.Path(), "xps");
    const std::size_t perSide = mode.blankBacks ? 2 : 1;
    const auto allowance = kRendererDifferences.find(std::filesystem::path(job).filename().string());
    const double tolerance = allowance == kRendererDifferences.end() ? kSameDrawing : allowance->second;
    ASSERT_EQ(drawn.size(), expected.size() * perSide) << info.out;
    EXPECT_NE(info.out.find("Pages:           " + std::to_string(drawn.size()) + "\n"), std::string::npos) << info.out;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const PnmImage& want = mode.blankBacks && i % 2 == 1 ? PnmImage::Blank(expected[i / 2].width, expected[i / 2].height)
                                                            : expected[i / perSide];
        // The page's size: mutool rounds the two renders alike, to a pixel.
        EXPECT_NEAR(drawn[i].width, want.width, 1) << "page " << i + 1;
        EXPECT_NEAR(drawn[i].height, want.height, 1) << "page " << i + 1;
        EXPECT_LT(MeanGreyDifference(drawn[i], want, Placement::TopLeft, 2), tolerance) << "page " << i + 1;
    }
}

class PdfCorpusTest : public testing::TestWithParam<std::filesystem::path> {};

TEST_P(PdfCorpusTest, ThePdfShowsTheFinishersSheets) { CheckPdf(GetParam().string(), kPlain); }

INSTANTIATE_TEST_SUITE_P(Corpus, PdfCorpusTest, testing::ValuesIn(CorpusPackages()),
                         [](const testing::TestParamInfo<std::filesystem::path>& package) {
                             std::string name = package.param.filename().string();
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// The modes on a few packages that between them have text in embedded fonts, images, many pages
// and OpenXPS.
class PdfModeTest : public testing::TestWithParam<std::tuple<Mode, std::string>> {};

TEST_P(PdfModeTest, ThePdfShowsTheFinishersSheets)
{
    CheckPdf(CorpusDir() + "/xps/" + std::get<1>(GetParam()), std::get<0>(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Modes, PdfModeTest,
                         testing::Combine(testing::ValuesIn(kModes),
                                          testing::Values("pdfsharp-xps-outline.xps", "groupdocs-conversion-sample.oxps",
                                                          "pdfsharp-xps-Image.xps", "aspose-page-net-input2.xps")),
                         [](const testing::TestParamInfo<std::tuple<Mode, std::string>>& testCase) {
                             std::string name = std::string(std::get<0>(testCase.param).name) + "_" + std::get<1>(testCase.param);
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(PdfOutputTest, ABookletComesOutTwoPagesASideInFoldingOrder)
{
    CScratchDirectory scratch;
    const std::string job = scratch.File("eight.xps");
    ASSERT_EQ(RunProcess({kXpsGen, "-o", job, "--pages", "8", "--flat-colours"}).exitCode, 0);
    const ProcessResult printed = RunPrint(job, scratch.File("booklet.pdf"), {"-O", "booklet=on"});
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    const ProcessResult info = RunProcess({"/usr/bin/pdfinfo", "-f", "1", "-l", "4", scratch.File("booklet.pdf")});
    EXPECT_NE(info.out.find("Pages:           4\n"), std::string::npos) << info.out;
    // Every side is the page's A4 paper turned.
    EXPECT_EQ(CountOf(info.out, "size:  841.898 x 595.283 pts (A4)"), 4u) << info.out;
    const std::vector<PnmImage> pages = MutoolImages(job, scratch.Path(), "page");
    const std::vector<PnmImage> sides = MutoolImages(scratch.File("booklet.pdf"), scratch.Path(), "side");
    ASSERT_EQ(pages.size(), 8u);
    ASSERT_EQ(sides.size(), 4u);
    // The left and right halves in folding order, told by the pages' flat colours.
    const int order[4][2] = {{8, 1}, {2, 7}, {6, 3}, {4, 5}};
    const auto colourAt = [](const PnmImage& image, int x, int y) {
        const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * image.channels;
        return PixelColour{image.samples[at], image.samples[at + image.channels / 3], image.samples[at + 2 * (image.channels / 3)]};
    };
    for (int side = 0; side < 4; ++side) {
        const PnmImage& sheet = sides[static_cast<std::size_t>(side)];
        for (int half = 0; half < 2; ++half) {
            const PixelColour shown = colourAt(sheet, sheet.width / 4 + half * sheet.width / 2, sheet.height / 2);
            int found = 0, best = 3 * 256;
            for (int page = 1; page <= 8; ++page) {
                const PnmImage& image = pages[static_cast<std::size_t>(page - 1)];
                const PixelColour colour = colourAt(image, image.width / 2, image.height / 2);
                const int difference = std::abs(colour[0] - shown[0]) + std::abs(colour[1] - shown[1]) + std::abs(colour[2] - shown[2]);
                if (difference < best) {
                    best = difference;
                    found = page;
                }
            }
            EXPECT_EQ(found, order[side][half]) << "side " << side + 1 << (half == 0 ? " left" : " right") << ": " << ColourText(shown);
        }
    }
}

// A page of each kind that brings libgxps down or makes it refuse the page, between good ones.
ZipEntries HostilePages()
{
    const std::string head = R"(<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" )"
                             R"(xmlns:x="http://schemas.microsoft.com/xps/2005/06/resourcedictionary-key" )"
                             R"(Width="816" Height="1056" xml:lang="en-US">)";
    const std::string good = head + R"(<Path Data="M 96,96 L 720,96 720,960 96,960 Z" Fill="#FF3060C0"/></FixedPage>)";
    const std::string pages[] = {
        good,
        head + R"(<Path Data="M 0,0 X 1,1" Fill="#FF000000"/></FixedPage>)",
        good,
        head + R"(<Path Data="M nan,nan L 1,1" Stroke="#FF000000"/></FixedPage>)",
        head + R"(<FixedPage.Resources><ResourceDictionary><VisualBrush x:Key="b" Viewbox="0,0,10,10" Viewport="0,0,10,10" )"
               R"(ViewboxUnits="Absolute" ViewportUnits="Absolute" TileMode="Tile"><VisualBrush.Visual>)"
               R"(<Path Data="M 0,0 L 10,0 L 10,10 Z" Fill="{StaticResource b}"/></VisualBrush.Visual></VisualBrush>)"
               R"(</ResourceDictionary></FixedPage.Resources><Path Data="M 0,0 L 100,0 L 100,100 Z" Fill="{StaticResource b}"/></FixedPage>)",
        good,
    };
    ZipEntries entries = MinimalXpsPackage();
    std::string document = R"(<FixedDocument xmlns="http://schemas.microsoft.com/xps/2005/06">)";
    for (std::size_t i = 0; i < std::size(pages); ++i) {
        const std::string name = "Documents/1/Pages/" + std::to_string(i + 1) + ".fpage";
        document += "<PageContent Source=\"/" + name + "\"/>";
        SetEntry(&entries, name, pages[i]);
    }
    SetEntry(&entries, "Documents/1/FixedDocument.fdoc", document + "</FixedDocument>");
    return entries;
}

// Pages 2, 4 and 5 of HostilePages are the bad ones.
constexpr bool kHostile[] = {false, true, false, true, true, false};

TEST(PdfOutputTest, APageThatCrashesTheRendererIsABlankPageWithAWarning)
{
    CScratchDirectory scratch;
    std::filesystem::create_directory(scratch.File("tmp"));
    ASSERT_TRUE(WriteZip(scratch.File("hostile.xps"), HostilePages()));
    const ProcessResult printed =
        RunProcess({"/usr/bin/env", "TMPDIR=" + scratch.File("tmp"), kXpsChain, "print", scratch.File("hostile.xps"), "-o", scratch.File("out.pdf")});
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    EXPECT_NE(printed.err.find("page 2 of the PDF is left blank: the renderer cannot draw it: the renderer crashed (SIGABRT)"),
              std::string::npos) << printed.err;
    // The stack overflow: SIGSEGV, or the exit status the address sanitizer gives it.
    EXPECT_NE(printed.err.find("page 5 of the PDF is left blank: the renderer cannot draw it: the renderer "), std::string::npos)
        << printed.err;
    EXPECT_EQ(CountOf(printed.err, "warning:"), 3u) << printed.err;
    EXPECT_TRUE(std::filesystem::is_empty(scratch.File("tmp"))) << "nothing is left in TMPDIR";
    const std::vector<PnmImage> drawn = MutoolImages(scratch.File("out.pdf"), scratch.Path(), "page");
    ASSERT_EQ(drawn.size(), std::size(kHostile));
    for (std::size_t i = 0; i < drawn.size(); ++i)
        EXPECT_EQ(IsBlankImage(drawn[i]), kHostile[i]) << "page " << i + 1;
}

TEST(PdfOutputTest, APageThatCrashesThePreviewsRendererIsALabelledGreyBox)
{
    CScratchDirectory scratch;
    std::filesystem::create_directory(scratch.File("tmp"));
    ASSERT_TRUE(WriteZip(scratch.File("hostile.xps"), HostilePages()));
    const ProcessResult preview = RunProcess(
        {"/usr/bin/env", "TMPDIR=" + scratch.File("tmp"), kXpsChain, "preview", scratch.File("hostile.xps"), "-o", scratch.File("out.png")});
    ASSERT_EQ(preview.exitCode, 0) << preview.err;
    EXPECT_TRUE(std::filesystem::is_empty(scratch.File("tmp"))) << "nothing is left in TMPDIR";
    cairo_surface_t* picture = cairo_image_surface_create_from_png(scratch.File("out.png").c_str());
    ASSERT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
    const unsigned char* pixels = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    // Sides of 306 × 396 pixels in rows of four (ContactSheet.h): the middle of each.
    for (std::size_t i = 0; i < std::size(kHostile); ++i) {
        const int x = 16 + static_cast<int>(i % 4) * (306 + 16) + 153;
        const int y = 16 + 20 + static_cast<int>(i / 4) * (20 + 396 + 16) + 300;
        const unsigned char green = pixels[y * stride + x * 4 + 1];
        // The grey box is 153 grey; a good page shows its blue square (green 0x60), white around.
        EXPECT_EQ(green == 153, kHostile[i]) << "side " << i + 1 << ": green " << int(green);
    }
    cairo_surface_destroy(picture);
}

TEST(PdfOutputTest, AnInterruptWhileDrawingEndsTheJobWithNothingLeft)
{
    CScratchDirectory scratch;
    std::filesystem::create_directory(scratch.File("tmp"));
    std::filesystem::create_directory(scratch.File("out"));
    ASSERT_EQ(RunProcess({kXpsGen, "-o", scratch.File("long.xps"), "--pages", "1500"}).exitCode, 0);
    CBackgroundProcess process({"/usr/bin/env", "TMPDIR=" + scratch.File("tmp"), kXpsChain, "print", scratch.File("long.xps"), "-o",
                                scratch.File("out/long.pdf")},
                               scratch.File("stderr"));
    // The drawing has begun once a renderer writes its part.
    bool drawing = false;
    for (int i = 0; i < 60000 && !drawing && kill(process.Pid(), 0) == 0; ++i) {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch.File("tmp"), ignored))
            drawing = drawing || entry.path().extension() == ".pdf";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(drawing) << "the drawing did not begin";
    const auto signalled = std::chrono::steady_clock::now();
    process.Signal(SIGTERM);
    const ProcessResult result = process.Wait();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - signalled);
    EXPECT_EQ(128 + SIGTERM, result.exitCode) << result.err;
    EXPECT_NE(result.err.find("interrupted"), std::string::npos) << result.err;
    EXPECT_LT(took.count(), 1500) << "milliseconds from the signal to the end";
    EXPECT_TRUE(std::filesystem::is_empty(scratch.File("out"))) << "no output and no temporary file";
    EXPECT_TRUE(std::filesystem::is_empty(scratch.File("tmp"))) << "nothing is left in TMPDIR";
}

} // namespace
