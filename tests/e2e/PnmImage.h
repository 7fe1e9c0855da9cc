#pragma once
// The images mutool draws (binary PNM: P5 grey, P6 colour) read back for numeric comparison.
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
};

// False for a file that is not a binary PNM of 8-bit samples.
bool ReadPnm(const std::string& path, PnmImage* image);

// The mean absolute grey difference, from 0 to 255, over the area both images cover, leaving out
// a border of margin pixels on every side.
double MeanGreyDifference(const PnmImage& a, const PnmImage& b, int margin);
