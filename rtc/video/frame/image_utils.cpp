/*
 * Makes BGRA images on the CPU, either filled with one colour or turned by any angle. Both return
 * null if the buffer cannot be created, before touching a pixel.
 */
#include "rtc/video/frame/image_utils.h"

#include <algorithm>
#include <cmath>

namespace mistra::video {
namespace {

using platform::codec::PixelLayout;

constexpr int kPixelBytes = 4;

auto* PixelAt(auto& buffer, int x, int y) { return buffer.plane(0) + y * buffer.stride(0) + x * kPixelBytes; }

}  // namespace

ImageRef VykCImageUtils::createImageWithColor(Color color, int32_t width, int32_t height) {
  auto image = PixelBuffer::Create({PixelLayout::kBgra, width, height});
  if (!image) return nullptr;
  // Adding 127 rounds to the nearest level: 200 at alpha 128 becomes 25727 / 255 = 100. At alpha
  // 255 the level is unchanged.
  const auto premultiplied = [&](uint8_t level) -> uint8_t { return (level * color.alpha + 127) / 255; };
  const uint8_t pixel[] = {premultiplied(color.blue), premultiplied(color.green), premultiplied(color.red),
                           color.alpha};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) std::ranges::copy(pixel, PixelAt(*image, x, y));
  }
  return image;
}

ImageRef VykCImageUtils::createImageFromImage(const Image& image, double radians) {
  const double cos = std::cos(radians);
  const double sin = std::sin(radians);
  // Rounding absorbs the tiny cosine left at 90 degrees, so 4 x 2 becomes exactly 2 x 4.
  const int width = std::lround(std::abs(image.width() * cos) + std::abs(image.height() * sin));
  const int height = std::lround(std::abs(image.width() * sin) + std::abs(image.height() * cos));
  auto turned = PixelBuffer::Create({PixelLayout::kBgra, width, height});
  if (!turned) return nullptr;
  // Walks the target and looks up the source pixel for each place, so the turned picture gets no
  // holes. For 4 x 2 turned by 90 degrees, target (0, 0) reads source (0, 1), the bottom left.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double right = x + 0.5 - width / 2.;
      const double down = y + 0.5 - height / 2.;
      // Rounding down, not towards zero, keeps places just outside the left and top edges
      // negative, so they are skipped below.
      const int source_x = std::floor(right * cos + down * sin + image.width() / 2.);
      const int source_y = std::floor(down * cos - right * sin + image.height() / 2.);
      if (source_x < 0 || source_y < 0 || source_x >= image.width() || source_y >= image.height()) continue;
      std::copy_n(PixelAt(image, source_x, source_y), kPixelBytes, PixelAt(*turned, x, y));
    }
  }
  return turned;
}

}  // namespace mistra::video
