// N-up through the chain: jobs printed with an N-up job ticket come out with ⌈pages / n⌉ sheets,
// and mutool's render of every sheet shows each page in its cell, in the order of the presentation
// direction, upright, a landscape page turned into its cell, border lines where asked.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/e2e/E2eSupport.h"
#include "tests/e2e/PnmImage.h"
#include "tests/support/ScratchDirectory.h"
#include "tools/JobGenerator.h"

namespace {

const char* const kDirections[] = {"RightBottom", "BottomRight", "LeftBottom", "BottomLeft"};

struct Grid {
    int columns, rows;
    bool landscapeSheet;  // for portrait pages on A4
};

// The sheets a portrait A4 job gets: 2, 6 and 8 pages lie on the turned paper.
Grid GridOf(int pages)
{
    switch (pages) {
    case 2: return {2, 1, true};
    case 4: return {2, 2, false};
    case 6: return {3, 2, true};
    case 8: return {4, 2, true};
    case 9: return {3, 3, false};
    case 16: return {4, 4, false};
    default: return {5, 5, false};
    }
}

// The cell (column, row) of the index-th page of a sheet in direction.
std::pair<int, int> CellOf(int index, const Grid& grid, int direction)
{
    const int c = grid.columns, r = grid.rows;
    switch (direction) {
    case 1: return {index / r, index % r};
    case 2: return {c - 1 - index % c, index / c};
    case 3: return {c - 1 - index / r, index % r};
    default: return {index % c, index / c};
    }
}

std::string NUpTicket(int pages, const char* direction, const char* border)
{
    return std::string(R"(<psf:PrintTicket xmlns:psf="http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework" )"
                       R"(xmlns:psk="http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords" )"
                       R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema" )"
                       R"(xmlns:xc="http://schemas.xpschain.org/printing/2026/keywords" version="1">)"
                       R"(<psf:Feature name="psk:JobNUpAllDocumentsContiguously"><psf:Option>)"
                       R"(<psf:ScoredProperty name="psk:PagesPerSheet"><psf:Value xsi:type="xsd:integer">)") +
           std::to_string(pages) + R"(</psf:Value></psf:ScoredProperty></psf:Option>)" +
           R"(<psf:Feature name="psk:PresentationDirection"><psf:Option name="psk:)" + direction + R"("/></psf:Feature>)" +
           R"(<psf:Feature name="xc:BorderLine"><psf:Option name="xc:)" + border + R"("/></psf:Feature>)" +
           R"(</psf:Feature></psf:PrintTicket>)";
}

void WriteFile(const std::string& path, const std::string& text)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

// Runs the job through the layout filter with an N-up ticket; the output's sheet renders.
std::vector<std::string> PrintNUp(CScratchDirectory& scratch, const std::string& job, int pages, const char* direction,
                                  const char* border, std::string* output)
{
    const std::string ticket = scratch.File("nup.xml");
    WriteFile(ticket, NUpTicket(pages, direction, border));
    *output = scratch.File(std::string("out-") + std::to_string(pages) + direction + border + ".xps");
    const ProcessResult run = RunPrint(job, *output, {"--stop-after", "layoutfilter", "--job-ticket", ticket});
    EXPECT_EQ(0, run.exitCode) << run.err;
    EXPECT_EQ(run.err.find("layoutfilter:"), std::string::npos) << "no warning: " << run.err;
    // In colour: the pages' colours tell them apart.
    const std::string prefix = std::string("sheet-") + std::to_string(pages) + direction + border;
    const ProcessResult render = RunProcess(
        {"/usr/bin/mutool", "draw", "-q", "-r", "36", "-c", "rgb", "-o", scratch.Path() + "/" + prefix + "-%d.pnm", *output});
    EXPECT_EQ(render.exitCode, 0) << render.err;
    std::vector<std::string> sheets;
    for (int n = 1; std::filesystem::exists(scratch.Path() + "/" + prefix + "-" + std::to_string(n) + ".pnm"); ++n)
        sheets.push_back(scratch.Path() + "/" + prefix + "-" + std::to_string(n) + ".pnm");
    // The closing line counts the sheets written, not the pages read.
    EXPECT_NE(run.err.find(": " + std::to_string(sheets.size()) + " pages written to "), std::string::npos) << run.err;
    return sheets;
}

struct Rect {
    double x, y, width, height;
};

// Where a portrait-shaped page shows in cell (column, row) of a sheet image: fitted and centred.
Rect PageRect(const PnmImage& sheet, const Grid& grid, std::pair<int, int> cell)
{
    const double cellWidth = static_cast<double>(sheet.width) / grid.columns;
    const double cellHeight = static_cast<double>(sheet.height) / grid.rows;
    const double aspect = 210.0 / 297.0;
    const double width = std::min(cellWidth, cellHeight * aspect), height = width / aspect;
    return {cell.first * cellWidth + (cellWidth - width) / 2, cell.second * cellHeight + (cellHeight - height) / 2, width,
            height};
}

// The colour of the sheet pixel at (u, v) of rect, each from 0 to 1.
std::array<int, 3> ColourAt(const PnmImage& sheet, const Rect& rect, double u, double v)
{
    const int x = std::clamp(static_cast<int>(rect.x + u * rect.width), 0, sheet.width - 1);
    const int y = std::clamp(static_cast<int>(rect.y + v * rect.height), 0, sheet.height - 1);
    const std::size_t at = (static_cast<std::size_t>(y) * sheet.width + x) * sheet.channels;
    if (sheet.channels < 3)
        return {sheet.samples[at], sheet.samples[at], sheet.samples[at]};
    return {sheet.samples[at], sheet.samples[at + 1], sheet.samples[at + 2]};
}

// The border Path of a composed page: the count of its horizontal and vertical lines.
std::pair<std::size_t, std::size_t> BorderLines(const std::string& markup)
{
    const std::size_t path = markup.find("<Path Stroke=\"#000000\"");
    if (path == std::string::npos)
        return {0, 0};
    const std::string data = markup.substr(path, markup.find("/>", path) - path);
    std::pair<std::size_t, std::size_t> count{0, 0};
    for (std::size_t at = 0; (at = data.find(' ', at)) != std::string::npos; ++at) {
        count.first += data.compare(at, 3, " H ") == 0 ? 1 : 0;
        count.second += data.compare(at, 3, " V ") == 0 ? 1 : 0;
    }
    return count;
}

constexpr int kFlatPages = 11;
constexpr int kLandscapeEvery = 5;

class FlatNUpTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        scratch = new CScratchDirectory();
        job = scratch->File("flat.xps");
        const ProcessResult made = RunProcess({kXpsGen, "-o", job, "--pages", std::to_string(kFlatPages), "--flat-colours",
                                               "--no-image", "--landscape-every", std::to_string(kLandscapeEvery), "--size",
                                               "793.7x1122.5"});
        ASSERT_EQ(made.exitCode, 0) << made.err;
    }
    static void TearDownTestSuite()
    {
        delete scratch;
        scratch = nullptr;
    }

    // Every cell of every sheet shows its page's colour, its mark at its top-left corner (turned
    // with a landscape page), or nothing past the last page; border lines in the markup.
    void CheckJob(int pages, int direction, const char* border)
    {
        const Grid grid = GridOf(pages);
        std::string output;
        const std::vector<std::string> sheets = PrintNUp(*scratch, job, pages, kDirections[direction], border, &output);
        const std::string name = std::to_string(pages) + "-up " + kDirections[direction] + " " + border;
        ASSERT_EQ(sheets.size(), static_cast<std::size_t>((kFlatPages + pages - 1) / pages)) << name;
        const PackageParts parts = ReadPackageParts(output, ZipCheck::kConsistent);
        const std::size_t lines = std::string(border) == "None" ? 0 : 1;
        for (const auto& [part, content] : parts) {
            if (part.rfind("/LO_NUpPage_", 0) == 0) {
                EXPECT_EQ(BorderLines(content), std::make_pair(lines * (grid.rows - 1), lines * (grid.columns - 1)))
                    << name << " " << part;
            }
        }
        for (std::size_t s = 0; s < sheets.size(); ++s) {
            PnmImage sheet;
            ASSERT_TRUE(ReadPnm(sheets[s], &sheet));
            EXPECT_EQ(sheet.width > sheet.height, grid.landscapeSheet) << name << " sheet " << s + 1;
            // On the 6-up sheet the pages leave white beside them: a vertical line between two
            // columns shows there, or nothing does.
            if (pages == 6) {
                const int y = sheet.height / 4;
                for (int column = 1; column < grid.columns; ++column) {
                    const int x = sheet.width * column / grid.columns;
                    int darkest = 255;
                    for (int dy = 0; dy < 8; ++dy)  // past a gap of a broken line
                        for (int dx = -2; dx <= 2; ++dx)
                            darkest = std::min(darkest, sheet.Grey(x + dx, y + dy));
                    if (lines)
                        EXPECT_LT(darkest, 250) << name << " sheet " << s + 1 << ": line after column " << column;
                    else
                        EXPECT_EQ(darkest, 255) << name << " sheet " << s + 1 << ": no line after column " << column;
                }
            }
            for (int index = 0; index < pages; ++index) {
                const int number = static_cast<int>(s) * pages + index + 1;
                const Rect rect = PageRect(sheet, grid, CellOf(index, grid, direction));
                const std::string where = name + " sheet " + std::to_string(s + 1) + " page " + std::to_string(number);
                if (number > kFlatPages) {
                    EXPECT_TRUE(NearColour(ColourAt(sheet, rect, 0.5, 0.5), {255, 255, 255}))
                        << where << ": empty cell";
                    continue;
                }
                const FlatColour flat = FlatPageColour(number);
                const std::array<int, 3> colour{flat.red, flat.green, flat.blue};
                const std::array<int, 3> black{0, 0, 0};
                EXPECT_TRUE(NearColour(ColourAt(sheet, rect, 0.7, 0.6), colour))
                    << where << ": " << ColourText(ColourAt(sheet, rect, 0.7, 0.6)) << " for " << ColourText(colour);
                // The mark of a landscape page turned a quarter to the left shows at the bottom left.
                const bool turned = number % kLandscapeEvery == 0;
                EXPECT_TRUE(NearColour(ColourAt(sheet, rect, 0.22, turned ? 0.78 : 0.22), black))
                    << where << ": mark";
                EXPECT_TRUE(NearColour(ColourAt(sheet, rect, 0.22, turned ? 0.22 : 0.78), colour))
                    << where << ": no mark";
            }
        }
    }

    static CScratchDirectory* scratch;
    static std::string job;
};

CScratchDirectory* FlatNUpTest::scratch = nullptr;
std::string FlatNUpTest::job;

TEST_F(FlatNUpTest, EveryCountPutsItsPagesInTheirCells)
{
    for (int pages : {2, 4, 6, 8, 9, 16, 25})
        CheckJob(pages, 0, pages % 2 == 0 ? "SolidLine" : "None");
    CheckJob(6, 0, "None");
}

TEST_F(FlatNUpTest, EveryDirectionFillsTheCellsInItsOrder)
{
    for (int pages : {4, 6})
        for (int direction = 0; direction < 4; ++direction)
            CheckJob(pages, direction, "BreakLine");
}

// The mean grey of image over the part (u0, v0)–(u1, v1) of rect, in fractions of it.
double BlockGrey(const PnmImage& image, const Rect& rect, double u0, double v0, double u1, double v1)
{
    const int x0 = std::max(0, static_cast<int>(rect.x + u0 * rect.width));
    const int x1 = std::min(image.width, std::max(x0 + 1, static_cast<int>(rect.x + u1 * rect.width)));
    const int y0 = std::max(0, static_cast<int>(rect.y + v0 * rect.height));
    const int y1 = std::min(image.height, std::max(y0 + 1, static_cast<int>(rect.y + v1 * rect.height)));
    double sum = 0;
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            sum += image.Grey(x, y), ++count;
    return count ? sum / count : 255;
}

// How far rect of sheet is from page (a render of a logical page): the mean grey difference of
// 6 × 8 blocks, coarse enough that a pixel or two of rounding in the cell does not count.
double CellDifference(const PnmImage& page, const PnmImage& sheet, const Rect& rect)
{
    const Rect whole{0, 0, static_cast<double>(page.width), static_cast<double>(page.height)};
    constexpr int kAcross = 6, kDown = 8;
    double sum = 0;
    for (int j = 0; j < kDown; ++j) {
        for (int i = 0; i < kAcross; ++i) {
            const double u0 = static_cast<double>(i) / kAcross, u1 = static_cast<double>(i + 1) / kAcross;
            const double v0 = static_cast<double>(j) / kDown, v1 = static_cast<double>(j + 1) / kDown;
            sum += std::abs(BlockGrey(sheet, rect, u0, v0, u1, v1) - BlockGrey(page, whole, u0, v0, u1, v1));
        }
    }
    return sum / (kAcross * kDown);
}

TEST(CorpusNUpTest, TheOutlineJobGivesItsSheetsWithEveryPageInItsCell)
{
    CScratchDirectory scratch;
    const std::string job = CorpusDir() + "/xps/pdfsharp-xps-outline.xps";
    std::vector<std::string> before;
    ASSERT_TRUE(RenderWithMutool(job, scratch.Path(), "in", &before));
    ASSERT_EQ(before.size(), 38u);
    std::vector<PnmImage> pages(before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        ASSERT_TRUE(ReadPnm(before[i], &pages[i]));
    for (int n : {2, 4, 6, 8, 9, 16, 25}) {
        std::string output;
        const std::vector<std::string> sheets = PrintNUp(scratch, job, n, "RightBottom", "None", &output);
        ASSERT_EQ(sheets.size(), (before.size() + n - 1) / n) << n << "-up";
        if (n > 9)
            continue;  // cells of a few pixels tell pages apart no more
        const Grid grid = GridOf(n);
        for (std::size_t s = 0; s < sheets.size(); ++s) {
            PnmImage sheet;
            ASSERT_TRUE(ReadPnm(sheets[s], &sheet));
            const std::size_t first = s * n, last = std::min(pages.size(), first + n);
            for (std::size_t p = first; p < last; ++p) {
                const Rect rect = PageRect(sheet, grid, CellOf(static_cast<int>(p - first), grid, 0));
                const double own = CellDifference(pages[p], sheet, rect);
                EXPECT_LT(own, 12) << n << "-up page " << p + 1;
                // No other page of the sheet matches the cell better.
                for (std::size_t other = first; other < last; ++other) {
                    if (other != p) {
                        EXPECT_LT(own, CellDifference(pages[other], sheet, rect))
                            << n << "-up page " << p + 1 << " against page " << other + 1;
                    }
                }
            }
        }
    }
}

}  // namespace
