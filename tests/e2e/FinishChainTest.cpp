// The finisher in the chain: a Letter page whose corners differ (black top left, grey bottom
// right) printed with a mirror, reverse or transverse setting, given in a page ticket of the
// package or with --job-ticket, renders with mutool as the unchanged job's page flipped or turned.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/E2eSupport.h"
#include "tests/e2e/PnmImage.h"
#include "tests/e2e/ScratchDirectory.h"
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

} // namespace
