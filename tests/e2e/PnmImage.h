#pragma once
// The images mutool draws (binary PNM: P5 grey, P6 colour) read back for numeric comparison.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct PnmImage {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<std::uint8_t> samples;  // rows top to bottom, channels interleaved

    // The grey level of a pixel (the mean of its channels).
    int Grey(int x, int y) const;
    // A white grey image of that size.
    static PnmImage Blank(int width, int height);
};

// A pixel's red, green and blue, 0 to 255.
using PixelColour = std::array<int, 3>;
// Whether two colours agree within the tolerance renders of the same thing keep (resampling, colour
// conversion): 40 per channel.
bool NearColour(const PixelColour& a, const PixelColour& b);
// "r,g,b", for failure messages.
std::string ColourText(const PixelColour& c);

// False for a file that is not a binary PNM of 8-bit samples.
bool ReadPnm(const std::string& path, PnmImage* image);

// How a page image sits on a sheet image: as it is from the top-left corner, or centred and
// turned a quarter either way.
enum class Placement { TopLeft, Centred, CentredTurnedLeft, CentredTurnedRight };

// The mean absolute grey difference, from 0 to 255, between sheet and page placed on it, over
// the sheet pixels the page covers that lie more than margin pixels inside both. 255 when they
// share no such pixel.
double MeanGreyDifference(const PnmImage& page, const PnmImage& sheet, Placement placement, int margin);
// The smallest difference over every placement.
double BestGreyDifference(const PnmImage& page, const PnmImage& sheet, int margin);

// Whether sheet, a side the layout filter composed, shows page: when the sheet has the page's
// size (either way round) the images must agree within a small mean difference, the printer's
// margins left out; a page of another size (placed by its ticket's paper) must at least show.
// *why says what is wrong.
bool ShowsPageImage(const PnmImage& page, const PnmImage& sheet, std::string* why);
