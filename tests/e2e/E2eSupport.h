#pragma once
// What the end-to-end tests share: where the programs and the corpus are, running xpschain, and
// rendering packages with independent readers.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/PnmImage.h"
#include "tests/e2e/ProcessRun.h"
#include "tests/support/TestPackages.h"

inline const std::string kXpsChain = XPSCHAIN_BIN;
inline const std::string kXpsGen = XPSGEN_BIN;
inline const std::string kSourceDirectory = XPSCHAIN_SOURCE_DIR;

// xpschain print JOB -o OUT with further arguments.
ProcessResult RunPrint(const std::string& job, const std::string& output, const std::vector<std::string>& more = {});

// Every file of a corpus folder ("broken"), sorted by name; the packages of xps/ are CorpusPackages().
std::vector<std::filesystem::path> CorpusFiles(const std::string& folder);

// Renders every page of a package at 36 dpi (or dpi) into directory as <prefix>-<n> images; the
// image files in page order, or false when the tool refuses the package.
bool RenderWithMutool(const std::string& package, const std::string& directory, const std::string& prefix,
                      std::vector<std::string>* pages, double dpi = 36);
// Every page of a package or PDF drawn by mutool at 36 dpi into directory, read back; a failure is
// a failed check naming the file.
std::vector<PnmImage> MutoolImages(const std::string& file, const std::string& directory, const std::string& prefix);
// Whether an image is white all over, within rounding.
bool IsBlankImage(const PnmImage& image);
bool RenderWithXpsToPng(const std::string& package, const std::string& directory, const std::string& prefix,
                        std::vector<std::string>* pages);

// A rendered page in grey levels (0 black, 255 white).
struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;  // row by row
    int At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
// Reads a binary PNM image (P5 grey or P6 colour, as mutool writes them); false when it is none.
bool ReadPnm(const std::string& path, GreyImage* image);

// How often what stands in text, not overlapping.
std::size_t CountOf(const std::string& text, const std::string& what);

// The message xpschain printed for a failed job, without its "xpschain: JOB: " lead.
std::string FailureReason(const ProcessResult& result, const std::string& job);
