/*
 * Pushes one synthetic portrait through a producer with a beauty style, colour table or watermark
 * switched on, and measures how far the preview strays from a picture computed in double
 * precision. Each test sets its effect through beauty_ or preview_, builds the expected Picture
 * and passes it to DistanceFrom, which pushes the portrait again, lets the test clock run and
 * returns the worst pixel. Effects stay set between those calls, so within a test a later setting
 * adds to or replaces an earlier one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "rtc/video/tests/filter_reference.h"
#include "rtc/video/tests/preview.h"

namespace mistra::video {
namespace {

using reference::Colour;
using reference::Mix;
using reference::Picture;

constexpr int kSide = 512;  // Of a colour table.

// The word reads 0xAARRGGBB, which little-endian memory holds as B, G, R, A; opaque red becomes
// 0xFFFF0000. Channels must lie in 0 to 1, as Picture's clamping ensures, or one would spill into
// its neighbour.
uint32_t Packed(const Colour& c) {
  const auto byte = [&](int channel) { return static_cast<uint32_t>(std::lround(255 * c[channel])); };
  return byte(3) << 24 | byte(0) << 16 | byte(1) << 8 | byte(2);
}

std::vector<uint32_t> Bgra(const Picture& picture) {
  std::vector<uint32_t> pixels;
  for (int i = 0; i < picture.width * picture.height; ++i)
    pixels.push_back(Packed(picture.At(i % picture.width, i / picture.width)));
  return pixels;
}

ImageHandle ToImage(const Picture& picture) {
  const auto image = PixelBuffer::Create({platform::codec::PixelLayout::kBgra, picture.width, picture.height});
  const auto pixels = Bgra(picture);
  for (int y = 0; y < picture.height; ++y) {
    // Copied row by row, because the image's stride may exceed the width times four bytes.
    std::memcpy(image->plane(0) + y * image->stride(0), &pixels[y * picture.width], picture.width * sizeof(uint32_t));
  }
  return WrapImage(image);
}

ImageHandle ColourTable(const std::function<Colour(const Colour&)>& map) {
  // The table is 8 by 8 tiles of 64 by 64: red runs across a tile, green down it, and blue is the
  // tile's number. Pixel (70, 3) stands for red 6/63, green 3/63 and blue 1/63.
  return ToImage({kSide, kSide, [&](int x, int y) {
                    return map({x % 64 / 63., y % 64 / 63., (y / 64 * 8 + x / 64) / 63., 1});
                  }});
}

// Blemished skin beside a blue wall.
Picture Portrait() {
  // The fixed seed gives the same blemishes on each run.
  std::mt19937 random(1);
  return {128, 96, [&](int x, int y) -> Colour {
            // Even with the largest blemish, 24, no colour passes 224, so nothing is clamped. The
            // whole-number divisions make the shading fall in steps.
            const Colour base = x < 80 ? Colour{200. - y / 3, 150. - y / 4, 125, 255} : Colour{60, 80. + y, 190, 255};
            const double blemish = random() % 25;
            return (base + Colour{blemish, blemish, blemish, 0}) / 255.;
          }};
}

class FilterTest : public testing::Test {
 protected:
  FilterTest() { preview_->StartCapture({.source = SourceType::kCustom}); }

  // The largest difference, in levels of 255, between the preview of the portrait and what is expected.
  int DistanceFrom(const Picture& expected) {
    const auto pixels = Bgra(portrait_);
    preview_->SendCustomVideoFrame(CreateNativePixelFrameFactory()->Create(BufferType::kByteBuffer, PixelFormat::kBgra,
                                                                           portrait_.width, portrait_.height,
                                                                           pixels.data(), pixels.size() * 4, 0, 0));
    const auto wanted = Bgra(expected);
    const auto& shown = preview_.Look().picture.pixels;
    // A picture of the wrong size counts as the worst distance, and the loop is then skipped.
    int distance = shown.size() == wanted.size() ? 0 : 255;
    for (size_t i = 0; distance < 255 && i < shown.size(); ++i) {
      distance = std::max(distance, test_support::ColourDistance(shown[i], wanted[i] & 0xFFFFFF));
    }
    return distance;
  }

  // The order of these members matters: the preview takes its size from the portrait, and beauty_
  // comes from the preview.
  const Picture portrait_ = Portrait();
  Preview preview_{portrait_.width, portrait_.height};
  const std::shared_ptr<BeautyManager> beauty_ = preview_->GetBeautyManager();
};

TEST_F(FilterTest, EachBeautyStyleFollowsItsReference) {
  constexpr reference::Levels kLevels{0.8, 0.5, 0.6};
  beauty_->SetBeautyLevel(kLevels.beauty);
  beauty_->SetWhitenessLevel(kLevels.whiteness);
  beauty_->SetRuddyLevel(kLevels.ruddiness);
  beauty_->EnableSharpnessEnhancement(true);
  for (const auto& [style, expected] : {std::pair{BeautyStyle::kSmooth, reference::Smooth(portrait_, kLevels)},
                                        {BeautyStyle::kNature, reference::Soft(portrait_, kLevels)},
                                        {BeautyStyle::kZavel, reference::Quarn(portrait_, kLevels)}}) {
    beauty_->SetBeautyStyle(style);
    EXPECT_LE(DistanceFrom(expected), 3) << static_cast<int>(style);
    // Without this, a style that left the portrait almost alone could pass if its reference did
    // too.
    EXPECT_GT(DistanceFrom(portrait_), 15) << static_cast<int>(style);
  }
}

TEST_F(FilterTest, ColourTablesApplySinglyAndSideBySide) {
  const auto negative = [](const Colour& c) { return Colour{1 - c[0], 1 - c[1], 1 - c[2], 1}; };
  const auto rotated = [](const Colour& c) { return Colour{c[1], c[2], c[0], 1}; };
  beauty_->SetFilter(ColourTable(rotated));
  beauty_->SetFilterStrength(0.7);
  EXPECT_LE(DistanceFrom(
                portrait_.Map([&](int x, int y) { return Mix(portrait_.At(x, y), rotated(portrait_.At(x, y)), 0.7); })),
            2);

  // The split at 0.25 falls at x = 32 of 128: the negative applies fully to its left, the rotation
  // at half strength from there on.
  beauty_->SetFilter(ColourTable(negative), 1, ColourTable(rotated), 0.5, 0.25);
  EXPECT_LE(DistanceFrom(portrait_.Map([&](int x, int y) {
              const Colour c = portrait_.At(x, y);
              return x < portrait_.width / 4 ? negative(c) : Mix(c, rotated(c), 0.5);
            })),
            2);
}

TEST_F(FilterTest, AWatermarkIsBlendedInItsPlace) {
  // Half-transparent green above, opaque red below; premultiplied.
  const Picture mark(32, 16, [](int, int y) { return y < 8 ? Colour{0, 0.5, 0, 0.5} : Colour{1, 0, 0, 1}; });
  // The mark starts at 0.5 * 128 = 64 and 0.25 * 96 = 24. It is 0.25 * 128 = 32 wide and, keeping
  // its shape, 16 high.
  preview_->SetWatermark(ToImage(mark), 0.5, 0.25, 0.25, true);
  EXPECT_LE(DistanceFrom(portrait_.Map([&](int x, int y) -> Colour {
              if (x < 64 || x >= 96 || y < 24 || y >= 40) return portrait_.At(x, y);
              const Colour over = mark.At(x - 64, y - 24);
              return portrait_.At(x, y) * (1 - over[3]) + over;
            })),
            2);
}

}  // namespace
}  // namespace mistra::video
