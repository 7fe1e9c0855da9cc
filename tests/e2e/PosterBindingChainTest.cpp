// Posters and binding gutters through the chain: a page printed as a 3 × 3 poster comes out as
// nine pages that, laid side by side, show it enlarged three times; a bound two-sided job comes
// out with every side moved away from the binding edge, to the right on fronts, to the left on
// backs.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "tests/e2e/E2eSupport.h"
#include "tests/e2e/PnmImage.h"
#include "tests/support/ScratchDirectory.h"

namespace {

std::string JobTicket(const std::string& features)
{
    return R"(<psf:PrintTicket xmlns:psf="http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework" )"
           R"(xmlns:psk="http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords" )"
           R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema" )"
           R"(xmlns:xc="http://schemas.xpschain.org/printing/2026/keywords" version="1">)" +
           features + "</psf:PrintTicket>";
}

// Renders package at dpi into scratch as prefix-n.pnm; the images in page order.
std::vector<PnmImage> Render(const CScratchDirectory& scratch, const std::string& package, const std::string& prefix, int dpi)
{
    std::vector<std::string> files;
    EXPECT_TRUE(RenderWithMutool(package, scratch.Path(), prefix, &files, dpi)) << package;
    std::vector<PnmImage> images(files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_TRUE(ReadPnm(files[i], &images[i])) << files[i];
    return images;
}

// The mean grey of image over the pixels [x0, x1) × [y0, y1), clamped to the image.
double MeanGrey(const PnmImage& image, double x0, double y0, double x1, double y1)
{
    const int left = std::clamp(static_cast<int>(std::lround(x0)), 0, image.width - 1);
    const int top = std::clamp(static_cast<int>(std::lround(y0)), 0, image.height - 1);
    const int right = std::clamp(static_cast<int>(std::lround(x1)), left + 1, image.width);
    const int bottom = std::clamp(static_cast<int>(std::lround(y1)), top + 1, image.height);
    double sum = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            sum += image.Grey(x, y);
    return sum / ((right - left) * (bottom - top));
}

// The default printer's A4 margins, 4233 µm, and its imageable extent, in 1/96 inch.
constexpr double kOrigin = 4233 / 264.58;
constexpr double kExtentWidth = (210000 - 2 * 4233) / 264.58;
constexpr double kExtentHeight = (297000 - 2 * 4233) / 264.58;

// How far the imageable area of a tile (rendered at dpi) is from the piece of the page it should
// show (the page rendered at side times dpi, where that piece has the same size in pixels): the
// mean grey difference of blocks, coarse enough that a pixel of rounding at the tile edges does
// not count.
double TileDifference(const PnmImage& tile, const PnmImage& page, int side, int column, int row, double dpi)
{
    const double tileScale = dpi / 96, pageScale = side * dpi / 96;
    const double tileX = kOrigin * tileScale, tileY = kOrigin * tileScale;
    const double pageX = (kOrigin + column * kExtentWidth / side) * pageScale;
    const double pageY = (kOrigin + row * kExtentHeight / side) * pageScale;
    const double width = kExtentWidth * tileScale, height = kExtentHeight * tileScale;
    constexpr int kAcross = 8, kDown = 10;
    double sum = 0;
    for (int j = 0; j < kDown; ++j) {
        for (int i = 0; i < kAcross; ++i) {
            const double u0 = width * i / kAcross, u1 = width * (i + 1) / kAcross;
            const double v0 = height * j / kDown, v1 = height * (j + 1) / kDown;
            sum += std::abs(MeanGrey(tile, tileX + u0, tileY + v0, tileX + u1, tileY + v1) -
                            MeanGrey(page, pageX + u0, pageY + v0, pageX + u1, pageY + v1));
        }
    }
    return sum / (kAcross * kDown);
}

TEST(PosterChainTest, NineTilesLaidSideBySideShowThePageEnlargedThreeTimes)
{
    CScratchDirectory scratch;
    const std::string job = CorpusDir() + "/xps/pdfsharp-xps-Image.xps";
    scratch.Write("poster.xml", JobTicket(R"(<psf:Feature name="psk:PagePoster"><psf:Option>)"
                                          R"(<psf:ScoredProperty name="psk:SheetsPerPage"><psf:Value xsi:type="xsd:integer">9</psf:Value>)"
                                          R"(</psf:ScoredProperty></psf:Option></psf:Feature>)"));
    const std::string output = scratch.File("poster.xps");
    const ProcessResult run =
        RunPrint(job, output, {"--stop-after", "finishfilter", "--job-ticket", scratch.File("poster.xml")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("layoutfilter:"), std::string::npos) << "no warning: " << run.err;
    EXPECT_NE(run.err.find(": 9 pages written to "), std::string::npos) << run.err;

    constexpr int kDpi = 36;
    const std::vector<PnmImage> page = Render(scratch, job, "in", 3 * kDpi);
    const std::vector<PnmImage> tiles = Render(scratch, output, "tile", kDpi);
    ASSERT_EQ(page.size(), 1u);
    ASSERT_EQ(tiles.size(), 9u);
    double own = 0, shifted = 0;
    for (int t = 0; t < 9; ++t) {
        EXPECT_EQ(tiles[t].width, 298) << "every tile is an A4 page";
        EXPECT_EQ(tiles[t].height, 421);
        const double difference = TileDifference(tiles[t], page[0], 3, t % 3, t / 3, kDpi);
        EXPECT_LT(difference, 6) << "tile " << t;
        own += difference;
        shifted += TileDifference(tiles[t], page[0], 3, (t + 1) % 3, t / 3, kDpi);
    }
    EXPECT_LT(3 * own, shifted) << "each tile shows its own piece, not its neighbour's";
}

// The horizontal move, in pixels, that best carries before onto after, within ±limit; the image
// edges are left out.
int BestHorizontalShift(const PnmImage& before, const PnmImage& after, int limit, double* difference)
{
    int best = 0;
    *difference = 1e9;
    const int margin = limit + 4;
    for (int shift = -limit; shift <= limit; ++shift) {
        double sum = 0;
        int count = 0;
        for (int y = margin; y < after.height - margin; ++y)
            for (int x = margin; x < after.width - margin; ++x, ++count)
                sum += std::abs(after.Grey(x, y) - before.Grey(x - shift, y));
        if (sum / count < *difference) {
            *difference = sum / count;
            best = shift;
        }
    }
    return best;
}

TEST(BindingChainTest, ABoundTwoSidedJobMovesFrontsRightAndBacksLeft)
{
    CScratchDirectory scratch;
    const std::string job = CorpusDir() + "/xps/pdfsharp-xps-Colorful.xps";
    scratch.Write("bound.xml", JobTicket(R"(<psf:Feature name="psk:JobDuplexAllDocumentsContiguously">)"
                                         R"(<psf:Option name="psk:TwoSidedLongEdge"/></psf:Feature>)"
                                         R"(<psf:Feature name="psk:JobBindAllDocuments"><psf:Option name="psk:BindLeft">)"
                                         R"(<psf:ScoredProperty name="psk:BindingGutter"><psf:Value xsi:type="xsd:integer">10000</psf:Value>)"
                                         R"(</psf:ScoredProperty></psf:Option>)"
                                         R"(<psf:Feature name="xc:BindingGutterControl"><psf:Option name="xc:On"/></psf:Feature>)"
                                         R"(</psf:Feature>)"));
    const std::string output = scratch.File("bound.xps");
    const ProcessResult run =
        RunPrint(job, output, {"--stop-after", "finishfilter", "--job-ticket", scratch.File("bound.xml"), "--quiet"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    constexpr int kDpi = 36;
    const std::vector<PnmImage> before = Render(scratch, job, "in", kDpi);
    const std::vector<PnmImage> after = Render(scratch, output, "out", kDpi);
    ASSERT_EQ(before.size(), 2u);
    ASSERT_EQ(after.size(), 2u);
    const int gutter = static_cast<int>(std::lround(10.0 / 25.4 * kDpi));  // 14 pixels
    for (std::size_t i = 0; i < 2; ++i) {
        double difference = 0;
        const int shift = BestHorizontalShift(before[i], after[i], 24, &difference);
        const int expected = i % 2 == 0 ? gutter : -gutter;
        EXPECT_NEAR(shift, expected, 1) << "page " << i + 1 << (i % 2 == 0 ? " (front)" : " (back)");
        EXPECT_LT(difference, 4) << "page " << i + 1 << " shows its own content, moved";
    }
}

}  // namespace
