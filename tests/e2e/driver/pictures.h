#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "tests/support/image.h"

namespace e2e {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

test_support::Image Cut(const test_support::Image& image, const Rect& part);
// Bilinear, as a picture on its way through a share is resized.
test_support::Image Scaled(const test_support::Image& image, int width, int height);

// The first pictures of a video file as ffmpeg decodes them at that size, in the colours that the clients show:
// decoded values taken as full range.
std::vector<test_support::Image> DecodedPictures(const std::filesystem::path& file, int width, int height,
                                                 int count = 1);

// Where a picture of SMPTE colour bars shaped like `bars` shows on the screen. The top row's second bar, yellow,
// begins a seventh into the picture at its top; its last, blue, ends at its right edge, and no other blue lies further
// right.
std::optional<Rect> FindBars(const test_support::Image& screen, const test_support::Image& bars);

// In dB, over red, green and blue; the pictures are of one size.
double Psnr(const test_support::Image& a, const test_support::Image& b);

}  // namespace e2e
