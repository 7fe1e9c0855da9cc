// The finisher in the chain: a Letter page whose corners differ (black top left, grey bottom
// right) printed with a mirror, reverse or transverse setting, given in a page ticket of the
// package or with --job-ticket, renders with mutool as the unchanged job's page flipped or turned;
// printed as a 4-tile poster with its cut-out line On, every tile shows the cut marks.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/E2eSupport.h"
#include "tests/e2e/PnmImage.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/e2e/ZipBuilder.h"

namespace {

constexpr char kTicketStart[] =
    R"(<psf:PrintTicket xmlns:psf="http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework" )"
    R"(xmlns:psk="http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords" )"
    R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema" )"
    R"(xmlns:xc="http://schemas.xpschain.org/printing/2026/keywords" version="1">)";

std::string Ticket(const std::string& features) { return kTicketStart + features + "</psf:PrintTicket>"; }

const std::string kMirrorWidth = R"(<psf:Feature name="psk:PageMirrorImage"><psf:Option name="psk:MirrorImageWidth"/></psf:Feature>)";
const std::string kMirrorHeight = R"(<psf:Feature name="psk:PageMirrorImage"><psf:Option name="psk:MirrorImageHeight"/></psf:Feature>)";
const std::string kReverse = R"(<psf:Feature name="xc:PageReverseImage"><psf:Option name="xc:On"/></psf:Feature>)";
const std::string kTransverse =
    R"(<psf:Property name="xc:PageMediaSizeData"><psf:Property name="xc:TransverseMode">)"
    R"(<psf:Value xsi:type="xsd:string">On</psf:Value></psf:Property></psf:Property>)";

// The page of the job: black in the top left corner, grey in the bottom right one.
constexpr char kPage[] =
    R"(<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" Width="816" Height="1056" xml:lang="en-US">)"
    R"(<Path Data="M 96,96 L 336,96 336,256 96,256 Z" Fill="#FF000000"/>)"
    R"(<Path Data="M 560,800 L 720,800 720,960 560,960 Z" Fill="#FF808080"/></FixedPage>)";

// The job's package; a page ticket body, when given, is the page's own ticket part.
bool WriteJob(const std::string& path, const std::string& pageTicket)
{
    ZipEntries entries = MinimalXpsPackage();
    SetEntry(&entries, "Documents/1/Pages/1.fpage", kPage);
    if (!pageTicket.empty()) {
        SetEntry(&entries, "Documents/1/Pages/_rels/1.fpage.rels",
                 R"(<?xml version="1.0" encoding="utf-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                 R"(<Relationship Id="rPT" Type="http://schemas.microsoft.com/xps/2005/06/printticket" Target="/Documents/1/Pages/1_PT.xml"/>)"
                 R"(</Relationships>)");
        SetEntry(&entries, "Documents/1/Pages/1_PT.xml", Ticket(pageTicket));
        std::string& types = entries.front().second;
        types.insert(types.rfind("</Types>"),
                     R"(<Override PartName="/Documents/1/Pages/1_PT.xml" ContentType="application/vnd.ms-printing.printticket+xml"/>)");
    }
    return WriteZip(path, entries);
}

// Where a pixel (x, y) of the finished page came from on the unchanged page of w × h pixels.
using SourcePixel = std::function<std::pair<int, int>(int x, int y, int w, int h)>;

struct FinishCase {
    const char* name;
    std::string pageTicket;  // in the package
    std::string jobTicket;   // with --job-ticket
    bool turned;             // the finished page is the unchanged one turned a quarter
    SourcePixel source;
};

std::vector<FinishCase> FinishCases()
{
    return {
        {"MirrorImageWidthFlipsLeftToRight", kMirrorWidth, "", false, [](int x, int y, int w, int) { return std::pair{w - 1 - x, y}; }},
        {"MirrorImageHeightFlipsTopToBottom", kMirrorHeight, "", false, [](int x, int y, int, int h) { return std::pair{x, h - 1 - y}; }},
        {"ReverseImageFromTheJobTicketTurnsByHalf", "", kReverse, false,
         [](int x, int y, int w, int h) { return std::pair{w - 1 - x, h - 1 - y}; }},
        // Turned a quarter clockwise onto the turned paper: (x, y) goes to (H - y, x).
        {"TransverseTurnsAQuarterOntoTheTurnedPaper", kTransverse, "", true,
         [](int x, int y, int, int h) { return std::pair{y, h - 1 - x}; }},
        {"MirrorWidthWithReverseFlipsTopToBottom", kMirrorWidth + kReverse, "", false,
         [](int x, int y, int, int h) { return std::pair{x, h - 1 - y}; }},
    };
}

struct Rendered {
    PnmImage image;
    std::string markup;
    std::string finisherTicket;  // the ticket part the finisher wrote, if any
};

// The integer value of the first ScoredProperty named name in a ticket; -1 when it has none.
int ScoredInteger(const std::string& ticket, const std::string& name)
{
    const std::size_t at = ticket.find("name=\"psk:" + name + "\"");
    const std::size_t value = at == std::string::npos ? at : ticket.find("integer\">", at);
    return value == std::string::npos ? -1 : std::atoi(ticket.c_str() + value + 9);
}

// Prints the job up to the finisher and renders its one page at 36 dpi.
void PrintAndRender(const CScratchDirectory& scratch, const std::string& name, const std::string& pageTicket,
                    const std::string& jobTicket, Rendered* rendered)
{
    const std::string job = scratch.File(name + ".xps");
    ASSERT_TRUE(WriteJob(job, pageTicket));
    std::vector<std::string> arguments = {"--stop-after", "finishfilter", "--quiet"};
    if (!jobTicket.empty()) {
        scratch.Write(name + "-ticket.xml", Ticket(jobTicket));
        arguments.insert(arguments.end(), {"--job-ticket", scratch.File(name + "-ticket.xml")});
    }
    const std::string output = scratch.File(name + "-out.xps");
    const ProcessResult run = RunPrint(job, output, arguments);
    ASSERT_EQ(0, run.exitCode) << run.err;
    std::vector<std::string> pages;
    ASSERT_TRUE(RenderWithMutool(output, scratch.Path(), name, &pages)) << "mutool renders the output";
    ASSERT_EQ(1u, pages.size());
    ASSERT_TRUE(ReadPnm(pages[0], &rendered->image));
    for (const auto& [part, content] : ReadPackageParts(output, ZipCheck::kConsistent))
        if (content.find("<FixedPage") != std::string::npos)
            rendered->markup = content;
        else if (part.starts_with("/PT_FI_"))
            rendered->finisherTicket = content;
}

// The mean grey difference between the finished page and the unchanged one seen through source.
double MeanDifference(const PnmImage& finished, const PnmImage& unchanged, const SourcePixel& source)
{
    double sum = 0;
    for (int y = 0; y < finished.height; ++y)
        for (int x = 0; x < finished.width; ++x) {
            const auto [sx, sy] = source(x, y, unchanged.width, unchanged.height);
            sum += std::abs(finished.Grey(x, y) - unchanged.Grey(sx, sy));
        }
    return sum / (static_cast<double>(finished.width) * finished.height);
}

class FinishChainTest : public testing::TestWithParam<FinishCase> {};

TEST_P(FinishChainTest, RendersAsTheUnchangedPageFlippedOrTurned)
{
    CScratchDirectory scratch;
    Rendered unchanged, finished;
    ASSERT_NO_FATAL_FAILURE(PrintAndRender(scratch, "unchanged", "", "", &unchanged));
    ASSERT_NO_FATAL_FAILURE(PrintAndRender(scratch, "finished", GetParam().pageTicket, GetParam().jobTicket, &finished));
    const PnmImage& before = unchanged.image;
    const PnmImage& after = finished.image;

    ASSERT_EQ(GetParam().turned ? before.height : before.width, after.width) << finished.markup.substr(0, 300);
    ASSERT_EQ(GetParam().turned ? before.width : before.height, after.height);
    EXPECT_LT(MeanDifference(after, before, GetParam().source), 1.0) << finished.markup.substr(0, 300);
    if (GetParam().turned) {
        // The paper of the built-in printer, A4, is passed on turned: 297 mm wide, 210 mm high.
        EXPECT_EQ(297000, ScoredInteger(finished.finisherTicket, "MediaSizeWidth")) << finished.finisherTicket.substr(0, 200);
        EXPECT_EQ(210000, ScoredInteger(finished.finisherTicket, "MediaSizeHeight"));
    } else {
        EXPECT_EQ("", finished.finisherTicket) << "the paper did not change";
        const SourcePixel same = [](int x, int y, int, int) { return std::pair{x, y}; };
        EXPECT_GT(MeanDifference(after, before, same), 10.0) << "the page did change";
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, FinishChainTest, testing::ValuesIn(FinishCases()),
                         [](const auto& row) { return std::string(row.param.name); });

// The mean grey of image over the pixels of the square of half side half around (x, y).
double MeanGreyAround(const PnmImage& image, double x, double y, int half)
{
    const int cx = static_cast<int>(std::lround(x)), cy = static_cast<int>(std::lround(y));
    double sum = 0;
    int count = 0;
    for (int py = std::max(0, cy - half); py <= std::min(image.height - 1, cy + half); ++py)
        for (int px = std::max(0, cx - half); px <= std::min(image.width - 1, cx + half); ++px, ++count)
            sum += image.Grey(px, py);
    return count ? sum / count : 255;
}

TEST(FinishPosterChainTest, FourTilesWithTheCutOutLineShowTheirCutMarks)
{
    CScratchDirectory scratch;
    const std::string job = scratch.File("poster.xps");
    ASSERT_TRUE(WriteJob(job, ""));
    const auto printTiles = [&](const std::string& cutOutLine, std::vector<PnmImage>* tiles, std::string* markup) {
        scratch.Write(cutOutLine + ".xml",
                      Ticket(R"(<psf:Feature name="psk:PagePoster"><psf:Option><psf:ScoredProperty name="psk:SheetsPerPage">)"
                             R"(<psf:Value xsi:type="xsd:integer">4</psf:Value></psf:ScoredProperty></psf:Option>)"
                             R"(<psf:Feature name="xc:PagePrintCutOutLine"><psf:Option name="xc:)" +
                             cutOutLine + R"("/></psf:Feature></psf:Feature>)"));
        const std::string output = scratch.File(cutOutLine + "-out.xps");
        const ProcessResult run = RunPrint(job, output, {"--stop-after", "finishfilter", "--quiet", "--job-ticket",
                                                         scratch.File(cutOutLine + ".xml")});
        ASSERT_EQ(0, run.exitCode) << run.err;
        std::vector<std::string> files;
        ASSERT_TRUE(RenderWithMutool(output, scratch.Path(), cutOutLine, &files, 150));
        for (const std::string& file : files) {
            tiles->emplace_back();
            ASSERT_TRUE(ReadPnm(file, &tiles->back()));
        }
        for (const auto& [part, content] : ReadPackageParts(output, ZipCheck::kConsistent))
            if (content.find("<FixedPage") != std::string::npos)
                *markup += content;
    };
    std::vector<PnmImage> marked, plain;
    std::string markedMarkup, plainMarkup;
    ASSERT_NO_FATAL_FAILURE(printTiles("On", &marked, &markedMarkup));
    ASSERT_NO_FATAL_FAILURE(printTiles("Off", &plain, &plainMarkup));
    ASSERT_EQ(4u, marked.size());
    ASSERT_EQ(4u, plain.size());
    EXPECT_EQ(std::string::npos, plainMarkup.find("StrokeThickness=\"0.32\"")) << "no marks without the cut-out line";

    // The built-in printer's A4 and its 4233-micron margins, in 1/96 inch; the marks at 150 dpi.
    const double scale = 150 / 96.0;
    const double x0 = 4233 / 264.58 + 0.64, y0 = x0;
    const double w = (210000 - 2 * 4233) / 264.58 - 1.28, h = (297000 - 2 * 4233) / 264.58 - 1.28;
    const double lv = h / 15, lh = w / 15;
    // The middle of every stroke: the corners' L's, then the middles of the sides.
    const std::pair<double, double> middles[] = {
        {x0, y0 + lv / 2},         {x0 + lh / 2, y0},         {x0 + w, y0 + lv / 2},     {x0 + w - lh / 2, y0},
        {x0, y0 + h - lv / 2},     {x0 + lh / 2, y0 + h},     {x0 + w, y0 + h - lv / 2}, {x0 + w - lh / 2, y0 + h},
        {x0, y0 + h / 2},          {x0 + w, y0 + h / 2},      {x0 + w / 2, y0},          {x0 + w / 2, y0 + h},
    };
    for (std::size_t t = 0; t < marked.size(); ++t) {
        SCOPED_TRACE(testing::Message() << "tile " << t);
        ASSERT_EQ(plain[t].width, marked[t].width);
        for (const auto& [x, y] : middles) {
            const double on = MeanGreyAround(marked[t], x * scale, y * scale, 1);
            const double off = MeanGreyAround(plain[t], x * scale, y * scale, 1);
            EXPECT_LT(on, off - 40) << "a mark at " << x << "," << y;
        }
        // Away from the marks the tile is the same.
        const SourcePixel same = [](int x, int y, int, int) { return std::pair{x, y}; };
        EXPECT_LT(MeanDifference(marked[t], plain[t], same), 1.0);
    }
}

} // namespace
