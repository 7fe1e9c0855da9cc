/*
 * Reads 8-bit binary PNM renders (grey P5 or colour P6) into a flat sample buffer and compares a
 * page image with a sheet image by mean absolute grey difference. ReadPnm fills a PnmImage, and
 * Grey turns any pixel into one level by averaging its channels. MeanGreyDifference maps each
 * inner sheet pixel back onto the page for one of four placements, and BestGreyDifference keeps
 * the lowest of them. ShowsPageImage uses that comparison when the sizes match and otherwise only
 * checks that the sheet is not blank. NearColour and ColourText serve per-channel colour checks
 * and their messages.
 */
#include "tests/e2e/PnmImage.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "tests/support/ScratchDirectory.h"

int PnmImage::Grey(int x, int y) const
{
    // Index of the pixel's first sample; for example x=2, y=1, width=4, channels=3 gives (1*4+2)*3
    // = 18. There is no bounds check, so x and y must lie inside the image.
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * channels;
    int sum = 0;
    for (int c = 0; c < channels; ++c)
        sum += samples[at + c];
    // Integer division truncates, so samples 10, 11, 12 give 11 and samples 0, 0, 1 give 0.
    return sum / channels;
}

PnmImage PnmImage::Blank(int width, int height)
{
    PnmImage blank;
    blank.width = width;
    blank.height = height;
    blank.channels = 1;
    // At 8 bits, 255 is white; with one channel there is one sample per pixel.
    blank.samples.assign(static_cast<std::size_t>(width) * height, 255);
    return blank;
}

bool ReadPnm(const std::string& path, PnmImage* image)
{
    const std::string bytes = ReadFileText(path);
    std::istringstream header(bytes);
    std::string magic;
    int maximum = 0;
    // Comment lines may stand between the numbers (Ghostscript writes one).
    auto number = [&header](int* value) {
        // Before each number, whitespace and any run of '#' lines is skipped; this is not done
        // before the magic.
        while (header >> std::ws && header.peek() == '#')
            header.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        header >> *value;
    };
    header >> magic;
    number(&image->width);
    number(&image->height);
    number(&maximum);
    // maximum starts at 0, so a header that ends before the maximum is rejected here.
    if ((magic != "P5" && magic != "P6") || maximum != 255 || image->width <= 0 || image->height <= 0)
        return false;
    image->channels = magic == "P6" ? 3 : 1;
    // Exactly one whitespace byte follows the maximum, and tellg points at it; "P5\n4 2\n255\n"
    // gives tellg 10, so the data starts at 11.
    const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
    // For example, a 4 × 2 P6 image needs 4*2*3 = 24 bytes; any bytes after them are ignored.
    const std::size_t size = static_cast<std::size_t>(image->width) * image->height * image->channels;
    if (bytes.size() < start + size)
        return false;
    image->samples.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                          bytes.begin() + static_cast<std::ptrdiff_t>(start + size));
    return true;
}

double MeanGreyDifference(const PnmImage& page, const PnmImage& sheet, Placement placement, int margin)
{
    // A quarter turn swaps the page's width and height on the sheet.
    const bool turned = placement == Placement::CentredTurnedLeft || placement == Placement::CentredTurnedRight;
    const int placedWidth = turned ? page.height : page.width;
    const int placedHeight = turned ? page.width : page.height;
    // If the placed page is wider than the sheet, the offset goes negative; integer division
    // rounds toward zero, so sheet 298 and page 297 give 0.
    const int offsetX = placement == Placement::TopLeft ? 0 : (sheet.width - placedWidth) / 2;
    const int offsetY = placement == Placement::TopLeft ? 0 : (sheet.height - placedHeight) / 2;
    double sum = 0;
    long count = 0;
    for (int y = margin; y < sheet.height - margin; ++y) {
        for (int x = margin; x < sheet.width - margin; ++x) {
            const int px = x - offsetX, py = y - offsetY;  // on the placed page
            // The margin applies to the placed page as well as to the sheet.
            if (px < margin || py < margin || px >= placedWidth - margin || py >= placedHeight - margin)
                continue;
            // Turned left: the page's top edge becomes the left edge.
            int u = px, v = py;
            // Page 3 wide and 2 high: placed (0,0) reads page (2,0), so the page's top row runs
            // down the left edge, its right end at the top.
            if (placement == Placement::CentredTurnedLeft) {
                u = page.width - 1 - py;
                v = px;
            } else if (placement == Placement::CentredTurnedRight) {
                // Placed (0,0) reads page (0, height-1), the page's bottom-left corner.
                u = py;
                v = page.height - 1 - px;
            }
            sum += std::abs(page.Grey(u, v) - sheet.Grey(x, y));
            ++count;
        }
    }
    // 255 is the largest possible mean, so a placement that compares no pixel never wins in
    // BestGreyDifference.
    return count ? sum / static_cast<double>(count) : 255.0;
}

double BestGreyDifference(const PnmImage& page, const PnmImage& sheet, int margin)
{
    double best = 255.0;
    for (Placement placement : {Placement::TopLeft, Placement::Centred, Placement::CentredTurnedLeft, Placement::CentredTurnedRight})
        best = std::min(best, MeanGreyDifference(page, sheet, placement, margin));
    return best;
}

bool ShowsPageImage(const PnmImage& page, const PnmImage& sheet, std::string* why)
{
    const bool sameSheet = (page.width == sheet.width && page.height == sheet.height) ||
                           (page.width == sheet.height && page.height == sheet.width);
    if (!sameSheet) {
        // Blank has the sheet's own size, so TopLeft with margin 0 compares every pixel; any
        // non-white pixel makes the mean positive.
        if (MeanGreyDifference(sheet, PnmImage::Blank(sheet.width, sheet.height), Placement::TopLeft, 0) > 0)
            return true;
        *why = "the sheet is empty";
        return false;
    }
    // The printer's margins (4.2 mm, 6 pixels at 36 dpi) clip what lies under them; a page of
    // the other orientation than the job's first is turned onto its sheet.
    const double difference = BestGreyDifference(page, sheet, 7);
    // The threshold is a mean of 2 grey levels per pixel.
    if (difference < 2.0)
        return true;
    *why = "the sheet shows another image (mean difference " + std::to_string(difference) + ")";
    return false;
}

bool NearColour(const PixelColour& a, const PixelColour& b)
{
    // A difference of exactly 40 in a channel still counts as near.
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > 40)
            return false;
    return true;
}

std::string ColourText(const PixelColour& c)
{
    // {255,0,16} gives "255,0,16".
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}
