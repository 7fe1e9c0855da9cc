// Landscape pages without a ticket of their own (wider than high, their job's ticket saying
// Portrait) laid out as the landscape pages they are: whole in a 2-up cell, a poster of landscape
// tiles, a footer on the page. Renders of the finisher's output by mutool.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/e2e/E2eSupport.h"
#include "tests/support/ScratchDirectory.h"

namespace {

// One landscape page (1056 x 816) with no ticket of its own, ink to its edges.
const std::string kLandscapeJob = "aspose-page-net-Demo.xps";

struct Ink {
    int left, top, right, bottom;  // the box of the pixels darker than the paper; right < left: none
};

Ink InkOf(const GreyImage& image)
{
    Ink ink{image.width, image.height, -1, -1};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.At(x, y) < 200) {
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

class LandscapePageChainTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(job))
            GTEST_SKIP() << "the corpus job " << job << " is absent";
    }

    // The sides the finisher makes of the job with the options, rendered.
    std::vector<GreyImage> Sides(const std::string& name, const std::vector<std::string>& options)
    {
        std::vector<std::string> more = {"--stop-after", "finishfilter"};
        more.insert(more.end(), options.begin(), options.end());
        const std::string output = scratch.File(name + ".xps");
        const ProcessResult run = RunPrint(job, output, more);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::vector<std::string> files;
        EXPECT_TRUE(RenderWithMutool(output, scratch.Path(), name, &files));
        std::vector<GreyImage> sides(files.size());
        for (std::size_t i = 0; i < files.size(); ++i)
            EXPECT_TRUE(ReadPnm(files[i], &sides[i])) << files[i];
        return sides;
    }

    const std::string job = CorpusDir() + "/xps/" + kLandscapeJob;
    CScratchDirectory scratch;
};

TEST_F(LandscapePageChainTest, TwoUpPutsTheWholePageInTheUpperCellOfAnUprightSheet)
{
    const std::vector<GreyImage> pages = Sides("page", {});
    const std::vector<GreyImage> sheets = Sides("two-up", {"-O", "number-up=2", "-O", "page-border=none"});
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(sheets.size(), 1u);
    const GreyImage& sheet = sheets.front();
    EXPECT_GT(sheet.height, sheet.width) << "two landscape cells, one above the other";
    const Ink page = InkOf(pages.front());
    const Ink ink = InkOf(sheet);
    ASSERT_GE(ink.right, ink.left);
    // The whole page, in its proportions, in the upper half: nothing cut at the cell.
    const auto proportion = [](const Ink& box) { return static_cast<double>(box.right - box.left) / (box.bottom - box.top); };
    EXPECT_NEAR(proportion(ink), proportion(page), 0.04);
    EXPECT_GT(ink.right - ink.left, sheet.width * 8 / 10);
    EXPECT_LT(ink.bottom, sheet.height / 2);
}

TEST_F(LandscapePageChainTest, APosterIsMadeOfLandscapeTilesThatReachTheRightEdge)
{
    const std::vector<GreyImage> tiles = Sides("poster", {"-O", "poster=4"});
    ASSERT_EQ(tiles.size(), 4u);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_GT(tiles[i].width, tiles[i].height) << "tile " << i + 1;
        const Ink ink = InkOf(tiles[i]);
        // Left tiles reach their right edge, right tiles their left edge: the page's right half
        // is on the right tiles, not lost.
        if (i % 2 == 0)
            EXPECT_GT(ink.right, tiles[i].width * 9 / 10) << "tile " << i + 1;
        else
            EXPECT_LT(ink.left, tiles[i].width / 10) << "tile " << i + 1;
    }
}

TEST_F(LandscapePageChainTest, AFooterLandsAtTheFootOfThePage)
{
    const std::vector<GreyImage> plain = Sides("plain", {});
    const std::vector<GreyImage> footed = Sides("footer", {"-O", "footer=XXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"});
    ASSERT_EQ(plain.size(), 1u);
    ASSERT_EQ(footed.size(), 1u);
    ASSERT_EQ(plain[0].width, footed[0].width);
    ASSERT_EQ(plain[0].height, footed[0].height);
    EXPECT_GT(plain[0].width, plain[0].height);
    // Where the footer changed the page: only in its lowest tenth.
    int changed = 0, highest = footed[0].height;
    for (int y = 0; y < footed[0].height; ++y)
        for (int x = 0; x < footed[0].width; ++x)
            if (std::abs(plain[0].At(x, y) - footed[0].At(x, y)) > 64) {
                ++changed;
                highest = std::min(highest, y);
            }
    EXPECT_GT(changed, 50) << "the footer is on the page";
    EXPECT_GT(highest, footed[0].height * 9 / 10);
}

} // namespace
