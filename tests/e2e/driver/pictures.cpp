/*
 * Measures how well a screen shows a known picture. FindBars tells where the picture lies, Cut
 * takes that part out of the screenshot, Scaled or DecodedPictures supplies the expected picture
 * at the same size, and Psnr scores the two against each other. Pixels are held row by row as
 * 0xRRGGBB.
 */
#include "tests/e2e/driver/pictures.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tests/support/process.h"

namespace e2e {

using test_support::ColourDistance;
using test_support::Image;

// The part must lie within the image, as nothing here clips it.
Image Cut(const Image& image, const Rect& part) {
  Image cut{part.width, part.height, {}};
  cut.pixels.reserve(static_cast<size_t>(part.width) * part.height);
  for (int y = part.y; y < part.y + part.height; ++y)
    for (int x = part.x; x < part.x + part.width; ++x) cut.pixels.push_back(image.At(x, y));
  return cut;
}

Image Scaled(const Image& image, int width, int height) {
  Image scaled{width, height, {}};
  scaled.pixels.reserve(static_cast<size_t>(width) * height);
  const double across = static_cast<double>(image.width) / width;
  const double down = static_cast<double>(image.height) / height;
  for (int y = 0; y < height; ++y) {
    // Maps pixel centres, not corners, onto the source. Halving four rows to two puts row 0 at 0.5
    // * 2 - 0.5 = 0.5, an even mix of rows 0 and 1; when enlarging, the clamp keeps the outer rows
    // from reaching beyond the edge.
    const double from_y = std::clamp((y + 0.5) * down - 0.5, 0.0, image.height - 1.0);
    const int top = static_cast<int>(from_y);
    const int bottom = std::min(top + 1, image.height - 1);
    const double below = from_y - top;
    for (int x = 0; x < width; ++x) {
      const double from_x = std::clamp((x + 0.5) * across - 0.5, 0.0, image.width - 1.0);
      const int left = static_cast<int>(from_x);
      const int right = std::min(left + 1, image.width - 1);
      const double beside = from_x - left;
      uint32_t pixel = 0;
      for (int shift : {0, 8, 16}) {
        // Channels are mixed one at a time, so that no carry spills into the next colour.
        const auto channel = [&](int px, int py) { return image.At(px, py) >> shift & 0xFF; };
        const double value = (channel(left, top) * (1 - beside) + channel(right, top) * beside) * (1 - below) +
                             (channel(left, bottom) * (1 - beside) + channel(right, bottom) * beside) * below;
        pixel |= static_cast<uint32_t>(std::lround(value)) << shift;
      }
      scaled.pixels.push_back(pixel);
    }
  }
  return scaled;
}

std::vector<Image> DecodedPictures(const std::filesystem::path& file, int width, int height, int count) {
  const std::string bytes =
      test_support::OutputOf({"ffmpeg", "-v", "error", "-i", file.string(), "-frames", std::to_string(count), "-vf",
                              fmt::format("scale={}:{}:in_range=full:out_range=full", width, height), "-pix_fmt",
                              "rgb24", "-f", "rawvideo", "-"});
  // The raw output has no headers, just three bytes per pixel, so pictures are told apart by size
  // alone. A video shorter than asked gives fewer pictures.
  const size_t size = static_cast<size_t>(width) * height * 3;
  if (bytes.size() < size) throw std::runtime_error("ffmpeg decoded nothing of " + file.string());
  std::vector<Image> pictures;
  for (size_t start = 0; start + size <= bytes.size(); start += size) {
    Image& picture = pictures.emplace_back(Image{width, height, {}});
    picture.pixels.reserve(size / 3);
    // Without the casts, a signed char above 127 would spread its sign over the other channels.
    for (size_t i = start; i < start + size; i += 3)
      picture.pixels.push_back(static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8 |
                               static_cast<uint8_t>(bytes[i + 2]));
  }
  return pictures;
}

std::optional<Rect> FindBars(const Image& screen, const Image& bars) {
  constexpr int kTolerance = 12;
  constexpr int kNarrowest = 60;
  // The middles of the second and the last of seven equal bars, at 3/14 and 13/14 of the width.
  const uint32_t yellow = bars.At(bars.width * 3 / 14, bars.height / 3);
  const uint32_t blue = bars.At(bars.width * 13 / 14, bars.height / 3);
  int left = screen.width, right = -1, top = screen.height;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      const uint32_t pixel = screen.At(x, y);
      if (ColourDistance(pixel, yellow) <= kTolerance) left = std::min(left, x), top = std::min(top, y);
      if (ColourDistance(pixel, blue) <= kTolerance) right = std::max(right, x);
    }
  }
  // Also catches a colour that was not found, as the starting values make the difference negative.
  if (right - left < kNarrowest) return std::nullopt;
  // Yellow's left edge to blue's right edge spans six of the seven bars. Yellow from 200 and blue
  // to 799 give 600 * 7 / 6 = 700, so the picture begins at 800 - 700 = 100.
  const int width = (right - left + 1) * 7 / 6;
  const Rect place{right + 1 - width, top, width, width * bars.height / bars.width};
  if (place.x < 0 || place.y + place.height > screen.height) return std::nullopt;
  return place;
}

double Psnr(const Image& a, const Image& b) {
  // Starting at 1 keeps the division defined for identical pictures, which then score high but
  // finite. A difference of 10 in every channel gives about 28 dB.
  double error = 1;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    for (int shift : {0, 8, 16})
      error += std::pow(int(a.pixels[i] >> shift & 0xFF) - int(b.pixels[i] >> shift & 0xFF), 2);
  return 10 * std::log10(255.0 * 255 * 3 * a.pixels.size() / error);
}

}  // namespace e2e
