// Booklets through the chain: a job ticket asking for a booklet makes the order filter send the
// pages in sheet order, filled up with empty pages to a multiple of four, and the layout filter
// then puts each of them, turned, on a sheet of its own. Checked on the package (the document's
// page list) and on renders by mutool and xpstopng.
#include <array>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/e2e/E2eSupport.h"
#include "tests/e2e/PnmImage.h"
#include "tests/support/ScratchDirectory.h"
#include "tools/JobGenerator.h"

namespace {

constexpr char kBookletTicket[] =
    R"(<psf:PrintTicket xmlns:psf="http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework" )"
    R"(xmlns:psk="http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords" version="1">)"
    R"(<psf:Feature name="psk:JobBindAllDocuments"><psf:Option name="psk:Booklet"/></psf:Feature>)"
    R"(<psf:Feature name="psk:JobDuplexAllDocumentsContiguously"><psf:Option name="psk:TwoSidedShortEdge"/></psf:Feature>)"
    R"(</psf:PrintTicket>)";

// The page numbers (from 1) of a left-to-right booklet of count pages, count a multiple of four,
// in the order in which the sheets are printed: on each side the page and its partner from the
// back, the partner first on every other side.
std::vector<int> SheetOrder(int count)
{
    std::vector<int> order;
    for (int side = 0; side < count / 2; ++side) {
        const int front = side + 1, back = count - side;
        order.push_back(side % 2 == 0 ? back : front);
        order.push_back(side % 2 == 0 ? front : back);
    }
    return order;
}

// The pages the package's FixedDocument parts list, in order.
std::vector<std::string> PageList(const PackageParts& parts)
{
    std::vector<std::string> pages;
    for (const auto& [name, content] : parts) {
        if (name.size() < 5 || name.compare(name.size() - 5, 5, ".fdoc") != 0)
            continue;
        const std::string source = "Source=\"";
        for (std::size_t at = content.find(source); at != std::string::npos; at = content.find(source, at)) {
            at += source.size();
            pages.push_back(content.substr(at, content.find('"', at) - at));
        }
    }
    return pages;
}

std::size_t DocumentCount(const PackageParts& parts)
{
    std::size_t count = 0;
    for (const auto& entry : parts)
        count += entry.first.size() >= 5 && entry.first.compare(entry.first.size() - 5, 5, ".fdoc") == 0 ? 1 : 0;
    return count;
}

class BookletChainTest : public testing::Test {
protected:
    ProcessResult Print(const std::string& job, const std::string& output, const char* stopAfter)
    {
        const std::string ticket = scratch.File("booklet.xml");
        scratch.Write("booklet.xml", kBookletTicket);
        return RunPrint(job, output, {"--stop-after", stopAfter, "--job-ticket", ticket, "--quiet"});
    }

    CScratchDirectory scratch;
};

const std::string kOutline = CorpusDir() + "/xps/pdfsharp-xps-outline.xps";

TEST_F(BookletChainTest, TheOrderFilterSendsThirtyEightPagesAndTwoFillersInSheetOrder)
{
    const std::string output = scratch.File("ordered.xps");
    const ProcessResult run = Print(kOutline, output, "orderfilter");
    ASSERT_EQ(0, run.exitCode) << run.err;

    const std::vector<std::string> input = PageList(ReadPackageParts(kOutline));
    ASSERT_EQ(38u, input.size());
    const PackageParts parts = ReadPackageParts(output, ZipCheck::kConsistent);
    EXPECT_EQ(1u, DocumentCount(parts));
    const std::vector<int> order = SheetOrder(40);
    std::vector<std::string> expected;
    for (int number : order)
        expected.push_back(number <= 38 ? input[number - 1] : "/Pad_page_" + std::to_string(number - 39) + ".xaml");
    EXPECT_EQ(expected, PageList(parts));
    for (const char* filler : {"/Pad_page_0.xaml", "/Pad_page_1.xaml"}) {
        ASSERT_EQ(1u, parts.count(filler)) << filler;
        EXPECT_NE(std::string::npos, parts.at(std::string("/_rels") + filler + ".rels").find("Target=\"/PT_OD_"))
            << filler << " carries a ticket of the order filter";
    }

    // Every page renders as it did, the fillers as empty pages of the first page's size.
    const std::vector<PnmImage> before = MutoolImages(kOutline, scratch.Path(), "in");
    const std::vector<PnmImage> after = MutoolImages(output, scratch.Path(), "out");
    ASSERT_EQ(38u, before.size());
    ASSERT_EQ(40u, after.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        const int number = order[i];
        if (number > 38) {
            EXPECT_TRUE(IsBlankImage(after[i])) << "position " << i + 1;
            EXPECT_EQ(before[0].width, after[i].width);
            EXPECT_EQ(before[0].height, after[i].height);
        } else {
            EXPECT_LT(MeanGreyDifference(before[number - 1], after[i], Placement::TopLeft, 0), 0.5)
                << "position " << i + 1 << " shows page " << number;
        }
    }
    std::vector<std::string> gxps;
    if (RenderWithXpsToPng(kOutline, scratch.Path(), "gin", &gxps)) {
        EXPECT_TRUE(RenderWithXpsToPng(output, scratch.Path(), "gout", &gxps));
        EXPECT_EQ(40u, gxps.size()) << "xpstopng renders every page";
    }
}

TEST_F(BookletChainTest, TheLayoutFilterPutsEachBookletPageTurnedOnASheetOfItsOwnInThatOrder)
{
    const std::string output = scratch.File("sheets.xps");
    const ProcessResult run = Print(kOutline, output, "layoutfilter");
    ASSERT_EQ(0, run.exitCode) << run.err;

    const std::vector<PnmImage> before = MutoolImages(kOutline, scratch.Path(), "in");
    const std::vector<PnmImage> after = MutoolImages(output, scratch.Path(), "out");
    ASSERT_EQ(38u, before.size());
    ASSERT_EQ(40u, after.size());
    const std::vector<int> order = SheetOrder(40);
    // The turn the layout filter gives the first page is the one of every page.
    const Placement turn = MeanGreyDifference(before[0], after[1], Placement::CentredTurnedLeft, 7) <
                                   MeanGreyDifference(before[0], after[1], Placement::CentredTurnedRight, 7)
                               ? Placement::CentredTurnedLeft
                               : Placement::CentredTurnedRight;
    for (std::size_t i = 0; i < after.size(); ++i) {
        const PnmImage& sheet = after[i];
        // The same paper, the other way round.
        EXPECT_NEAR(before[0].height, sheet.width, 1) << "sheet " << i + 1;
        EXPECT_NEAR(before[0].width, sheet.height, 1) << "sheet " << i + 1;
        const int number = order[i];
        if (number > 38) {
            EXPECT_TRUE(IsBlankImage(sheet)) << "sheet " << i + 1;
            continue;
        }
        // The sheet shows its page, and that page better than any other.
        std::size_t best = 0;
        double bestDifference = 255;
        for (std::size_t page = 0; page < before.size(); ++page) {
            const double difference = MeanGreyDifference(before[page], sheet, turn, 7);
            if (difference < bestDifference) {
                best = page;
                bestDifference = difference;
            }
        }
        EXPECT_EQ(static_cast<std::size_t>(number - 1), best) << "sheet " << i + 1;
        EXPECT_LT(bestDifference, 2.0) << "sheet " << i + 1;
    }
}

TEST_F(BookletChainTest, AGeneratedJobOfTwoDocumentsComesOutAsOneBookletInSheetOrder)
{
    // Six pages, one flat colour each, in two documents: one booklet of eight.
    const std::string job = scratch.File("flat.xps");
    const ProcessResult made = RunProcess({kXpsGen, "-o", job, "--documents", "2", "--pages", "3", "--flat-colours", "--no-image"});
    ASSERT_EQ(0, made.exitCode) << made.err;
    const std::string output = scratch.File("sheets.xps");
    const ProcessResult run = Print(job, output, "layoutfilter");
    ASSERT_EQ(0, run.exitCode) << run.err;
    EXPECT_EQ(1u, DocumentCount(ReadPackageParts(output, ZipCheck::kConsistent)));

    const ProcessResult drawn = RunProcess({"/usr/bin/mutool", "draw", "-q", "-r", "36", "-c", "rgb", "-o",
                                            scratch.File("sheet-%d.pnm"), output});
    ASSERT_EQ(0, drawn.exitCode) << drawn.err;
    std::vector<PnmImage> sheets(8);
    for (std::size_t i = 0; i < sheets.size(); ++i)
        ASSERT_TRUE(ReadPnm(scratch.File("sheet-" + std::to_string(i + 1) + ".pnm"), &sheets[i])) << "sheet " << i + 1;
    EXPECT_FALSE(FileExists(scratch.File("sheet-9.pnm"))) << "eight sheets";
    const std::vector<int> order = SheetOrder(8);
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const PnmImage& sheet = sheets[i];
        ASSERT_GE(sheet.channels, 3);
        EXPECT_GT(sheet.width, sheet.height) << "sheet " << i + 1 << " is turned";
        const std::size_t at = (static_cast<std::size_t>(sheet.height / 2) * sheet.width + sheet.width / 2) * sheet.channels;
        const std::array<int, 3> centre{sheet.samples[at], sheet.samples[at + 1], sheet.samples[at + 2]};
        const FlatColour flat = order[i] <= 6 ? FlatPageColour(order[i]) : FlatColour{255, 255, 255};
        const std::array<int, 3> expected{flat.red, flat.green, flat.blue};
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(expected[c], centre[c], 40) << "sheet " << i + 1 << " shows page " << order[i];
    }
}

}  // namespace
