#pragma once
// Small images drawn in code, so generated jobs and tests carry an image without a file, and
// hostile ones that claim a size their few bytes do not hold.
#include <cstdint>
#include <string>

// A side×side (at most 64) RGB colour gradient with a diagonal band, encoded as PNG; empty when
// encoding fails.
std::string MakeGradientPng(int side = 64);

// A side×side grey PNG of bitDepth (1, 2, 4 or 8) bits: black on the left half, white on the
// right; empty when encoding fails.
std::string MakeGreyPng(int side, int bitDepth);

// A PNG whose header claims width×height pixels (RGB, or RGBA with alpha) and whose data holds
// hardly any of them, as a hostile file of a few hundred bytes may.
std::string MakeClaimingPng(std::uint32_t width, std::uint32_t height, bool alpha);

// A baseline JPEG of one grey component whose frame header claims width×height pixels, with a
// scan of a few bytes (543 bytes in all).
std::string MakeClaimingJpeg(std::uint16_t width, std::uint16_t height);
