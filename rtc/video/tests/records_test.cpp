/*
 * Checks small value types of the video code against results worked out by hand: merged
 * parameters, message texts, render statistics, drawing coordinates and the encoder's region map.
 * Each test builds its own objects. The statistics test moves a test clock forward by hand, so its
 * intervals are exact and nothing waits.
 */
#include <gtest/gtest.h>

#include "platform/task/test_clock.h"
#include "rtc/video/codec/roi_map.h"
#include "rtc/video/frame/frame_coords.h"
#include "rtc/video/frame/native_pixel_frame.h"
#include "rtc/video/types/event_messages.h"
#include "rtc/video/types/video_stats.h"

namespace mistra::video {
namespace {

TEST(Records, MergeAndPrint) {
  EncodeParams params;
  params.width = 640;
  EncodeParams change;
  change.annexb = true;
  params.Update(change, true);
  EXPECT_EQ(params.ToString(), "EncodeParams: width=640 annexb=1 ");
  // With false the empty set replaces the old one, so the width and annexb merged above are gone.
  params.Update({}, false);
  EXPECT_EQ(params.ToString(), "EncodeParams: ");
  EXPECT_EQ(GetEncodePropertyChangedBaseMsg(VideoStreamType::kSubStream, {}),
            "Video: SubStream, Encoder property changed to "
            "(EncoderType:Unknown:0|ReferenceStrategy:Gop|VideoCodec:H264|HardwareEncoderType:Default).");
  // 15 is one past kH264, the last format.
  EXPECT_EQ(PixelFormatToString(PixelFormat{15}), "Unknown");
  EXPECT_EQ(GetBaseMsgFromErrorCode(VykMistraError{-1302}), "");
}

TEST(Stats, ClassifyRenderIntervals) {
  platform::task::TestClock clock;
  VideoStats stats;
  // Only 250 and 800 add up to the jank total of 1050, and only 801 and 1000 to the freeze total
  // of 1801. So 200 is still smooth, 800 is still jank, and exactly 1000 is not yet a stutter1000.
  for (int interval_ms : {0, 100, 100, 100, 250, 200, 800, 801, 1000}) {
    clock.Advance(std::chrono::milliseconds(interval_ms));
    stats.SendVideoFrameEvent(VideoStatsEvent::kFrameRendered, static_cast<const NativePixelFrame*>(nullptr));
  }
  const auto period = stats.GetRangedStats();
  EXPECT_EQ(period.stutter_count, 4u);
  EXPECT_EQ(period.stutter500_count, 3u);
  EXPECT_EQ(period.stutter1000_count, 0u);
  EXPECT_EQ(period.freeze_total_ms, 1801u);
  EXPECT_EQ(period.jank_total_ms, 1050u);
  EXPECT_EQ(period.render_fps, 2u);
}

TEST(FrameCoords, StretchANearFitAndFollowTheOrientation) {
  VykCVideoFrameCoords coords{.inputSize = {1280, 720}, .outputSize = {1280, 736}};
  EXPECT_EQ(coords.vertices()[6], 1);
  // 736 / 720 is about 1.022 and was rounded to a full fit; 752 / 720 = 1.0444 is kept.
  coords.outputSize.height = 752;
  EXPECT_FLOAT_EQ(coords.vertices()[6], 1.0444444);
  coords.cropRect = {0, 0, 640, 720};
  EXPECT_EQ(coords.textureCoords(), (VykCVideoFrameCoords::Quad{0, 0, 0.5, 0, 0, 1, 0.5, 1}));
  coords.orientation = 6;
  EXPECT_EQ(coords.outputTransform(), VykCTextureTransformRotateLeft);
}

TEST(RoiMap, KeepsTheStrongestLevelInsideThePicture) {
  // 40 by 32 gives three columns and two rows. Level 40 comes out as -12 and wins over -3 in the
  // second block of the top row.
  EXPECT_EQ(TransformRoiMap({{16, 0, 900, 8, 40}, {0, 0, 16, 16, 3}}, 40, 32),
            (std::vector<float>{-3, -12, -12, -3, -3, 0}));
}

}  // namespace

}  // namespace mistra::video
