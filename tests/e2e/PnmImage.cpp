#include "tests/e2e/PnmImage.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "tests/e2e/ScratchDirectory.h"

int PnmImage::Grey(int x, int y) const
{
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * channels;
    int sum = 0;
    for (int c = 0; c < channels; ++c)
        sum += samples[at + c];
    return sum / channels;
}

bool ReadPnm(const std::string& path, PnmImage* image)
{
    const std::string bytes = ReadFileText(path);
    std::istringstream header(bytes);
    std::string magic;
    int maximum = 0;
    header >> magic >> image->width >> image->height >> maximum;
    if ((magic != "P5" && magic != "P6") || maximum != 255 || image->width <= 0 || image->height <= 0)
        return false;
    image->channels = magic == "P6" ? 3 : 1;
    const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
    const std::size_t size = static_cast<std::size_t>(image->width) * image->height * image->channels;
    if (bytes.size() < start + size)
        return false;
    image->samples.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                          bytes.begin() + static_cast<std::ptrdiff_t>(start + size));
    return true;
}

double MeanGreyDifference(const PnmImage& a, const PnmImage& b, int margin)
{
    const int width = std::min(a.width, b.width) - margin;
    const int height = std::min(a.height, b.height) - margin;
    double sum = 0;
    long count = 0;
    for (int y = margin; y < height; ++y)
        for (int x = margin; x < width; ++x, ++count)
            sum += std::abs(a.Grey(x, y) - b.Grey(x, y));
    return count ? sum / static_cast<double>(count) : 255.0;
}
