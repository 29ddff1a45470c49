// The watermark's placement and blending, against worked examples.

#include <gmock/gmock.h>

#include "lite/application/Brisa/module/core/VideoRoom/AVWaterMark/water_mark.h"

namespace {

constexpr uint32_t kOpaqueRed = 0xFFFF0000;

std::vector<uint8_t> GreyFrame(int width, int height) { return std::vector<uint8_t>(width * height * 3 / 2, 128); }

TEST(WaterMark, ChoosesThePictureBySizeAndPlacesItInsideTheMargins) {
  struct Case {
    int width, height, type;
  };
  for (const Case& c : {Case{320, 240, 1}, Case{321, 240, 3}, Case{640, 480, 4}, Case{960, 540, 5}, Case{961, 540, 6},
                        Case{1280, 720, 6}})
    EXPECT_EQ(CAddWaterMarkPic::GetMarkPicType(c.width, c.height), c.type) << c.width << "x" << c.height;
  const CAddWaterMarkPic marks;
  EXPECT_EQ(marks.GetMarkCood(1280, 720, 20, 10, false), QPoint(1243 - 20, 20));
  EXPECT_EQ(marks.GetMarkCood(1280, 720, 21, 11, true), QPoint(38, 20));
  EXPECT_EQ(marks.GetMarkCood(100, 100, 100, 10, true), QPoint(0, 0));
}

TEST(WaterMark, BlendsByAlphaAndLeavesOtherFramesAlone) {
  CAddWaterMarkPic marks;
  std::vector<uint32_t> picture(20 * 10, kOpaqueRed);
  picture[2 * 20 + 3] = 0x01FF0000;  // All but invisible.
  marks.AddWarterMarkARGB(6, picture.data(), 20, 10);
  // The first picture of a type stays.
  std::vector<uint32_t> other(20 * 10, 0xFF00FF00);
  marks.AddWarterMarkARGB(6, other.data(), 20, 10);

  auto frame = GreyFrame(1280, 720);
  marks.Mark(frame.data(), 0, 1280, 720, false);
  const auto luma = [&](int x, int y) { return frame[static_cast<size_t>(y) * 1280 + x]; };
  // Red through the client's integer colour weights.
  EXPECT_EQ(luma(1223, 20), (77 * 255) >> 8);
  EXPECT_EQ(luma(1223 + 3, 22), 128);
  EXPECT_EQ(luma(1222, 20), 128);
  EXPECT_EQ(luma(1223, 30), 128);

  auto untouched = GreyFrame(1280, 720);
  marks.Mark(untouched.data(), 1, 1280, 720, false);
  auto small = GreyFrame(640, 480);
  marks.Mark(small.data(), 0, 640, 480, false);
  EXPECT_EQ(untouched, GreyFrame(1280, 720));
  EXPECT_EQ(small, GreyFrame(640, 480));
}

}  // namespace
