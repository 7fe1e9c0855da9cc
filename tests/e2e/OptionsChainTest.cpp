// Job options by name through the real command: the same device data as the equivalent job
// ticket, the option listing of a printer, and the preview of a booklet, whose picture shows the
// sheets mutool draws of the finisher's output, side by side, page colour by page colour.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <png.h>

#include "host/preview/ContactSheet.h"
#include "tests/e2e/E2eSupport.h"
#include "tests/e2e/PnmImage.h"
#include "tests/support/ScratchDirectory.h"
#include "tools/JobGenerator.h"

namespace {

// Runs the xpschain command end to end and checks what it writes. The first test prints each
// corpus job twice, once with options by name and once with the equivalent job ticket, and expects
// the same device data bytes. Two further tests check the refusal messages, which stop a job
// before any output exists, and the option listing in text and JSON. The preview tests read the
// PNG through ReadPng and RgbImage, find each side with CellOf (the contact-sheet grid of
// ContactSheet.h), and compare pixels with mutool's render of the same chain stopped after the
// finisher.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The stream opens in binary mode and truncates, so a ticket written earlier under the same path
// is replaced, not extended.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
}

// A PNG as 8-bit RGB, read with libpng.
struct RgbImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> samples;
    // Samples are packed rows of three bytes, so pixel (x, y) starts at (y * width + x) * 3; in a
    // picture 10 wide, (2, 1) starts at byte 36. Callers clamp x and y to the picture first.
    std::array<int, 3> At(int x, int y) const
    {
        const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
        return {samples[at], samples[at + 1], samples[at + 2]};
    }
};

// Uses the simplified libpng API: begin_read fills in width and height from the header, and
// finish_read converts the pixels to the format asked for. It returns false if the file cannot be
// opened as a PNG or decoding fails.
bool ReadPng(const std::string& path, RgbImage* image)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return false;
    // The format must be set before PNG_IMAGE_SIZE below, because the buffer size is computed from
    // its channel count; a row stride of 0 asks for tightly packed rows.
    png.format = PNG_FORMAT_RGB;
    image->width = static_cast<int>(png.width);
    image->height = static_cast<int>(png.height);
    image->samples.resize(PNG_IMAGE_SIZE(png));
    return png_image_finish_read(&png, nullptr, image->samples.data(), 0, nullptr) != 0;
}

// The job ticket that asks what "number-up=4 sides=two-sided-long-edge" asks.
constexpr char kFourUpTwoSided[] =
    R"(<psf:PrintTicket xmlns:psf="http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework" )"
    R"(xmlns:psk="http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords" )"
    R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema" version="1">)"
    R"(<psf:Feature name="psk:JobDuplexAllDocumentsContiguously"><psf:Option name="psk:TwoSidedLongEdge">)"
    R"(<psf:ScoredProperty name="psk:DuplexMode"><psf:Value xsi:type="xsd:string">Automatic</psf:Value></psf:ScoredProperty>)"
    R"(</psf:Option></psf:Feature>)"
    R"(<psf:Feature name="psk:JobNUpAllDocumentsContiguously"><psf:Option>)"
    R"(<psf:ScoredProperty name="psk:PagesPerSheet"><psf:Value xsi:type="xsd:integer">4</psf:Value></psf:ScoredProperty>)"
    R"(</psf:Option></psf:Feature></psf:PrintTicket>)";

TEST(OptionsChainTest, OptionsGiveTheBytesOfTheEquivalentJobTicket)
{
    CScratchDirectory scratch;
    const std::string ticket = scratch.File("four-up.xml");
    WriteFile(ticket, kFourUpTwoSided);
    // Jobs with and without tickets of their own, of 38, 13 and 5 pages.
    const std::pair<const char*, int> jobs[] = {
        {"pdfsharp-xps-outline.xps", 10}, {"aspose-page-net-input2.xps", 4}, {"pdfsharp-xps-Chinese.xps", 2}};
    int compared = 0;
    // The second value is the sheet count the closing line must report, pages / 4 rounded up: 38
    // pages give 10 sheets, 13 give 4, 5 give 2.
    for (const auto& [name, sheets] : jobs) {
        const std::string job = CorpusDir() + "/xps/" + name;
        // Missing corpus jobs are skipped, and the count of compared jobs then makes the test fail
        // if none was found at all.
        if (!std::filesystem::exists(job))
            continue;
        const std::string byOptions = scratch.File(std::string(name) + ".options.prn");
        const std::string byTicket = scratch.File(std::string(name) + ".ticket.prn");
        const ProcessResult options = RunPrint(job, byOptions, {"--option", "number-up=4", "-O", "sides=two-sided-long-edge"});
        ASSERT_EQ(options.exitCode, 0) << name << ": " << options.err;
        const ProcessResult given = RunPrint(job, byTicket, {"--job-ticket", ticket});
        ASSERT_EQ(given.exitCode, 0) << name << ": " << given.err;
        const std::string data = ReadFile(byOptions);
        EXPECT_FALSE(data.empty()) << name;
        // A plain boolean check keeps the whole device data out of the failure message; only the
        // job name is printed.
        EXPECT_TRUE(data == ReadFile(byTicket)) << name << ": the device data differ";
        // Four pages a sheet: the closing line counts sheets.
        EXPECT_NE(options.err.find(": " + std::to_string(sheets) + " pages written to "), std::string::npos) << options.err;
        ++compared;
    }
    EXPECT_GT(compared, 0) << "no corpus job found in " << CorpusDir();
}

TEST(OptionsChainTest, ARefusedOptionEndsTheJobBeforeItStarts)
{
    CScratchDirectory scratch;
    const std::string output = scratch.File("out.prn");
    const std::string job = kSourceDirectory + "/examples/jobs/sample.xps";
    const ProcessResult run = RunPrint(job, output, {"--printer", "office-a4-laser", "-O", "number-up=9"});
    // Exit status 2 marks an option refused before the job starts, whether the value is not
    // offered by the printer or the name is unknown, and no output file is left behind.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(FailureReason(run, job), "number-up=9 is not offered: the printer 'Office A4 Laser' offers number-up 1, 2, 4, 6, 8");
    EXPECT_FALSE(std::filesystem::exists(output));
    const ProcessResult unknown = RunPrint(job, output, {"--option", "colour=red"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(FailureReason(unknown, job), "unknown option 'colour' ('xpschain options' lists the options of a printer)");
}

TEST(OptionsChainTest, TheListingOfAPrinterShowsItsPapersOnly)
{
    // The printer is given here by the path of its description and below by its bare name; both
    // must list the same printer.
    const ProcessResult run =
        RunProcess({kXpsChain, "options", "--printer", kSourceDirectory + "/examples/printers/office-a4-laser.xml"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Custom sizes within the printer's range besides.
    EXPECT_NE(run.out.find("media/Paper size: *A4 A5 Letter EnvDL (or Custom.WIDTHxHEIGHT with mm, cm, in or pt, points "
                           "without a unit: 98mm to 216mm wide, 148mm to 356mm high)\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("number-up/Pages per sheet: *1 2 4 6 8\n"), std::string::npos) << run.out;
    // Only the papers and features of this printer appear, so a paper it does not offer such as
    // A3, or a header option, must not show up anywhere in the listing.
    EXPECT_EQ(run.out.find("A3"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("header"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("orientation-requested/Orientation: *portrait landscape\n"), std::string::npos) << run.out;
    const ProcessResult json = RunProcess({kXpsChain, "options", "--printer", "office-a4-laser", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_NE(json.out.find(R"({"name": "media", "label": "Paper size", "type": "choice", "values": ["A4", "A5", "Letter", "EnvDL"], "range": )"
                            R"("or Custom.WIDTHxHEIGHT with mm, cm, in or pt, points without a unit: 98mm to 216mm wide, 148mm to 356mm high", )"
                            R"("default": "A4"})"),
              std::string::npos) << json.out;
    EXPECT_NE(json.out.find(R"("printer": "Office A4 Laser")"), std::string::npos);
}

// Where side index of a preview sits: the grid of ContactSheet.h.
struct Cell {
    int x, y;
};
// Rebuilds the preview layout from the ContactSheet.h constants. With 4 columns, index 5 sits in
// column 1 of row 1: x is one margin plus one cell width plus one margin, and y adds a label
// height above each row. The first row is already pushed down by one label.
Cell CellOf(std::size_t index, std::size_t sides, int cellWidth, int cellHeight)
{
    const std::size_t columns = std::min(kPreviewColumns, sides);
    return {kPreviewMargin + static_cast<int>(index % columns) * (cellWidth + kPreviewMargin),
            kPreviewMargin + kPreviewLabel + static_cast<int>(index / columns) * (kPreviewLabel + cellHeight + kPreviewMargin)};
}

TEST(OptionsChainTest, ThePreviewOfABookletShowsTheSheetsTheFinisherMakes)
{
    CScratchDirectory scratch;
    const std::string job = scratch.File("ten.xps");
    const ProcessResult made = RunProcess({kXpsGen, "-o", job, "--pages", "10", "--flat-colours", "--no-image", "--size", "793.7x1122.5"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string picture = scratch.File("booklet.png");
    const ProcessResult preview = RunProcess({kXpsChain, "preview", job, "-o", picture, "--option", "booklet=on"});
    ASSERT_EQ(preview.exitCode, 0) << preview.err;
    // The same chain to the finisher, drawn by mutool at the preview's resolution.
    const std::string sheets = scratch.File("sheets.xps");
    // Stopping after the finisher leaves XPS sheets that mutool can draw. It draws them at 36 dpi,
    // the preview's resolution, so each side's render lines up pixel for pixel with its cell in
    // the picture.
    const ProcessResult run = RunPrint(job, sheets, {"--stop-after", "finishfilter", "-O", "booklet=on"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const ProcessResult render = RunProcess({"/usr/bin/mutool", "draw", "-q", "-r", "36", "-c", "rgb", "-o",
                                             scratch.Path() + "/side-%d.pnm", sheets});
    ASSERT_EQ(render.exitCode, 0) << render.err;
    std::vector<PnmImage> sides;
    // Renders are collected from side-1 upward until the first number without a file.
    for (int n = 1; std::filesystem::exists(scratch.Path() + "/side-" + std::to_string(n) + ".pnm"); ++n) {
        sides.emplace_back();
        ASSERT_TRUE(ReadPnm(scratch.Path() + "/side-" + std::to_string(n) + ".pnm", &sides.back()));
    }
    ASSERT_FALSE(sides.empty());
    // A booklet prints on both sides: two sides a sheet.
    const std::size_t sheetCount = (sides.size() + 1) / 2;
    EXPECT_NE(preview.err.find(": " + std::to_string(sheetCount) + " sheets drawn in "), std::string::npos) << preview.err;

    RgbImage image;
    ASSERT_TRUE(ReadPng(picture, &image));
    // Every cell is as large as the largest side, which is also what CellOf assumes for the
    // offsets.
    int cellWidth = 0, cellHeight = 0;
    for (const PnmImage& side : sides) {
        cellWidth = std::max(cellWidth, side.width);
        cellHeight = std::max(cellHeight, side.height);
    }
    const std::size_t columns = std::min(kPreviewColumns, sides.size());
    const std::size_t rows = (sides.size() + columns - 1) / columns;
    // mutool rounds a side up where the preview rounds to the nearest pixel: one pixel either way.
    EXPECT_NEAR(image.width, kPreviewMargin + static_cast<int>(columns) * (cellWidth + kPreviewMargin), static_cast<int>(columns));
    EXPECT_NEAR(image.height, kPreviewMargin + static_cast<int>(rows) * (kPreviewLabel + cellHeight + kPreviewMargin),
                static_cast<int>(rows));
    // Each half of each side: the colour mutool shows sits there in the picture too.
    for (std::size_t s = 0; s < sides.size(); ++s) {
        const Cell cell = CellOf(s, sides.size(), cellWidth, cellHeight);
        for (const double u : {0.25, 0.75}) {
            for (const double v : {0.3, 0.7}) {
                // Sample points are taken inside the mutool side and moved by the cell origin into
                // the picture, then clamped in case rounding makes a cell one pixel short.
                const int x = static_cast<int>(u * sides[s].width), y = static_cast<int>(v * sides[s].height);
                const std::size_t at = (static_cast<std::size_t>(y) * sides[s].width + x) * sides[s].channels;
                const std::array<int, 3> expected = {sides[s].samples[at], sides[s].samples[at + 1], sides[s].samples[at + 2]};
                const std::array<int, 3> shown = image.At(std::min(cell.x + x, image.width - 1), std::min(cell.y + y, image.height - 1));
                EXPECT_TRUE(NearColour(shown, expected)) << "side " << s + 1 << " at " << u << "," << v << ": "
                                                         << ColourText(shown) << " where mutool shows "
                                                         << ColourText(expected);
            }
        }
    }
    // Not a plain picture: at least the first page's colour shows.
    const FlatColour first = FlatPageColour(1);
    bool found = false;
    // A step of 4 pixels in each direction is enough to find a flat page colour that fills a whole
    // cell.
    for (int y = 0; y < image.height && !found; y += 4)
        for (int x = 0; x < image.width && !found; x += 4)
            found = NearColour(image.At(x, y), {first.red, first.green, first.blue});
    EXPECT_TRUE(found);
}

TEST(OptionsChainTest, ThePreviewWritesOnePicturePerSheetWithAPattern)
{
    CScratchDirectory scratch;
    const std::string job = scratch.File("five.xps");
    ASSERT_EQ(RunProcess({kXpsGen, "-o", job, "--pages", "5", "--flat-colours", "--no-image"}).exitCode, 0);
    // An output name with %d asks for one picture per sheet. Five pages printed two-sided give
    // three sheets, numbered from 1.
    const ProcessResult preview =
        RunProcess({kXpsChain, "preview", job, "-o", scratch.Path() + "/sheet-%d.png", "-O", "sides=two-sided-long-edge"});
    ASSERT_EQ(preview.exitCode, 0) << preview.err;
    for (int sheet = 1; sheet <= 3; ++sheet) {
        RgbImage image;
        ASSERT_TRUE(ReadPng(scratch.Path() + "/sheet-" + std::to_string(sheet) + ".png", &image)) << sheet;
        // Front and back side by side, the last sheet a front only; each side the built-in
        // printer's A4, which the preparation filter gives the pages: 210 mm at 36 dpi, 298 pixels.
        const int sidesShown = sheet < 3 ? 2 : 1;
        // Sheet 1 is margin + 2 × (298 + margin) wide. Sheet 3 holds only page 5, so it is margin
        // + 298 + margin.
        EXPECT_EQ(image.width, kPreviewMargin + sidesShown * (298 + kPreviewMargin)) << sheet;
    }
    // A fourth picture would mean the pages were split into more sheets than two-sided printing
    // needs.
    EXPECT_FALSE(std::filesystem::exists(scratch.Path() + "/sheet-4.png"));
}

} // namespace
