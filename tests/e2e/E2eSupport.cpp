/*
 * Helpers for the end-to-end tests: running the xpschain binary on a job, listing corpus files,
 * rendering packages with mutool or xpstopng, reading PNM pictures as grey pixels, trimming a
 * failure message and counting substrings. Both renderers write numbered page files, and
 * PageImages gathers them back in page order. ReadPnm turns each page file into one grey byte per
 * pixel, which IsBlankImage then compares against a blank image of the same size.
 */
#include "tests/e2e/E2eSupport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

#include "tests/support/ScratchDirectory.h"

namespace {

// The files named <prefix>-<n>.<extension> in directory, by n.
std::vector<std::string> PageImages(const std::string& directory, const std::string& prefix)
{
    // Keyed by the number as an integer, so page 10 comes after page 9 and not after page 1 as
    // name order would put it.
    std::map<int, std::string> byNumber;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix + "-", 0) != 0)
            continue;
        const std::string rest = name.substr(prefix.size() + 1);
        const std::size_t dot = rest.find('.');
        // Keeps only names whose part before the first dot is all digits: with prefix "p",
        // "p-12.pnm" is kept and "p-12b.pnm" is skipped.
        if (dot == std::string::npos || rest.find_first_not_of("0123456789") != dot)
            continue;
        byNumber[std::stoi(rest.substr(0, dot))] = entry.path().string();
    }
    std::vector<std::string> pages;
    for (const auto& [number, path] : byNumber)
        pages.push_back(path);
    return pages;
}

} // namespace

ProcessResult RunPrint(const std::string& job, const std::string& output, const std::vector<std::string>& more)
{
    std::vector<std::string> argv = {kXpsChain, "print", job, "-o", output};
    argv.insert(argv.end(), more.begin(), more.end());
    return RunProcess(argv);
}

std::vector<std::filesystem::path> CorpusFiles(const std::string& folder)
{
    std::vector<std::filesystem::path> files;
    const std::filesystem::path directory = std::filesystem::path(CorpusDir()) / folder;
    if (!std::filesystem::is_directory(directory))
        return files;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    // Sorted because directory_iterator's order is unspecified; callers that take front() then get
    // the same file on every run.
    std::sort(files.begin(), files.end());
    return files;
}

bool RenderWithMutool(const std::string& package, const std::string& directory, const std::string& prefix,
                      std::vector<std::string>* pages, double dpi)
{
    char resolution[32];
    // mutool's -r takes the resolution as text, written here with four decimals.
    std::snprintf(resolution, sizeof resolution, "%.4f", dpi);
    const ProcessResult result = RunProcess(
        {"/usr/bin/mutool", "draw", "-q", "-r", resolution, "-o", directory + "/" + prefix + "-%d.pnm", package});
    *pages = PageImages(directory, prefix);
    // Success needs both a zero exit and at least one page file found.
    return result.exitCode == 0 && !pages->empty();
}

std::vector<PnmImage> MutoolImages(const std::string& file, const std::string& directory, const std::string& prefix)
{
    std::vector<std::string> files;
    EXPECT_TRUE(RenderWithMutool(file, directory, prefix, &files)) << file;
    std::vector<PnmImage> images(files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_TRUE(ReadPnm(files[i], &images[i])) << files[i];
    return images;
}

bool IsBlankImage(const PnmImage& image)
{
    // An image counts as blank when its mean grey difference from a blank image of the same size
    // is under half a grey level.
    return MeanGreyDifference(image, PnmImage::Blank(image.width, image.height), Placement::TopLeft, 0) < 0.5;
}

bool RenderWithXpsToPng(const std::string& package, const std::string& directory, const std::string& prefix,
                        std::vector<std::string>* pages)
{
    // xpstopng renders at 36 dpi and takes the prefix as the root of its output file names;
    // PageImages finds the resulting files.
    const ProcessResult result = RunProcess({"/usr/bin/xpstopng", "-r", "36", package, directory + "/" + prefix});
    *pages = PageImages(directory, prefix);
    return result.exitCode == 0 && !pages->empty();
}

bool ReadPnm(const std::string& path, GreyImage* image)
{
    const std::string data = ReadFileText(path);
    std::size_t at = 0;
    // The header: magic, width, height, maximum, each after white space, then one blank.
    const auto next = [&]() -> std::string {
        while (at < data.size() && std::isspace(static_cast<unsigned char>(data[at])))
            ++at;
        const std::size_t start = at;
        while (at < data.size() && !std::isspace(static_cast<unsigned char>(data[at])))
            ++at;
        return data.substr(start, at - start);
    };
    const std::string magic = next();
    // P6 stores three colour bytes per pixel and P5 one grey byte; any other format is rejected.
    const int channels = magic == "P6" ? 3 : magic == "P5" ? 1 : 0;
    if (channels == 0)
        return false;
    image->width = std::atoi(next().c_str());
    image->height = std::atoi(next().c_str());
    // Only a maximum of 255 is accepted, so each sample is exactly one byte.
    if (next() != "255" || image->width <= 0 || image->height <= 0)
        return false;
    // Skips the single white-space byte that ends the header.
    ++at;
    const std::size_t count = static_cast<std::size_t>(image->width) * image->height;
    // The data must hold every pixel: a 4 by 3 P6 picture needs 36 bytes after the header.
    if (data.size() < at + count * channels)
        return false;
    image->pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(data.data()) + at + i * channels;
        // Colour is weighted 299/587/114 in thousandths: pure red 255 gives 255*299/1000 = 76.
        image->pixels[i] = channels == 1 ? p[0] : static_cast<unsigned char>((p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000);
    }
    return true;
}

std::string FailureReason(const ProcessResult& result, const std::string& job)
{
    const std::string lead = "xpschain: " + job + ": ";
    std::string text = result.err;
    // The "xpschain: <job>: " lead is removed only when the message starts with it.
    if (text.rfind(lead, 0) == 0)
        text = text.substr(lead.size());
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

std::size_t CountOf(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    // The search resumes after each match, so overlaps are not counted: "aa" occurs once in "aaa".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}
