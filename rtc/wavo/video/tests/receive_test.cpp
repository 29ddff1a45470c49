/*
 * Pushes made-up frames into the reference finder and, through it, the jitter buffer, and compares
 * the time stamps released by the one with those shown by the other. No packets are involved. Time
 * moves only when a test advances the clock, so what is shown before that was output during the
 * push itself.
 */
#include <gtest/gtest.h>

#include "platform/task/test_clock.h"
#include "rtc/wavo/video/tests/video_link.h"

namespace wavo::test {
namespace {

using namespace std::chrono_literals;
using Times = std::vector<uint32_t>;
using Status = VideoOutputStatus::Status;

// A base class rather than a member, because bases are built in the order listed and the clock has
// to exist before VideoReceiver starts its timers.
struct Clocked {
  task::TestClock clock;
};

class VideoReceiveTest : public testing::Test, protected Clocked, protected VideoReceiver {
 protected:
  void Push(int gop, int index, uint32_t pts) { finder.ManageFrame(MakeFrame(gop, index, pts)); }

  // At 20 frames a second; returns the last time stamp.
  uint32_t Stream(int frames, uint32_t first_pts) {
    for (int i = 0; i < frames; ++i) {
      Push(1 + i / 40, i % 40, first_pts + 50 * i);
      clock.Advance(50ms);
    }
    return first_pts + 50 * (frames - 1);
  }
};

TEST_F(VideoReceiveTest, HoldsFramesUntilTheirReferenceAndAsksForAKeyFrameWhenStuck) {
  Push(1, 2, 120);
  Push(1, 0, 100);
  Push(1, 3, 130);
  EXPECT_EQ(released, Times{100});
  Push(1, 1, 110);
  EXPECT_EQ(released, (Times{100, 110, 120, 130}));
  EXPECT_EQ(std::exchange(key_frame_requests, 0), 1);

  // Frame 4 never comes, so the 22 frames from 5 to 26 stay held, and the key frame of the next
  // GOP takes over from them.
  for (int index = 5; index < 27; ++index) Push(1, index, 100 + 10 * index);
  EXPECT_EQ(key_frame_requests, 2);
  Push(2, 0, 500);
  clock.Advance(1s);
  EXPECT_EQ(shown, (Times{100, 110, 120, 130, 500}));
}

TEST_F(VideoReceiveTest, PlaysOnAfterTheSenderRestarts) {
  Push(1, 0, 5000);
  Push(1, 1, 5050);
  Push(9, 0, 100);
  Push(9, 1, 150);
  clock.Advance(1s);
  // 5050 is missing because the reset clears the buffer before that frame is due.
  EXPECT_EQ(shown, (Times{5000, 100, 150}));

  for (int index = 0; index <= 40; ++index) Push(1, index, 9000 + index);
  Push(2, 0, 9100);
  EXPECT_EQ(resets, 2);
  // The clock has not moved, so 9100 went out on its push, as the first frame after a reset does.
  EXPECT_EQ(shown.back(), 9100u);
}

TEST_F(VideoReceiveTest, AcknowledgesReleasedFramesUnderReferenceSelection) {
  for (const auto& [index, reference] : {std::pair{0, 0}, {2, 0}, {3, 2}}) {
    auto frame = MakeFrame(1, index, 100 + index);
    frame->ref_frame_index = reference;
    frame->profile = mistra::video::VideoProfile::kBaselineRps;
    finder.ManageFrame(std::move(frame));
  }
  // The top bit stands for frame 3 and the lower ones for 2, 1 and 0: binary 1101, with a gap for
  // frame 1, which no frame refers to.
  EXPECT_EQ(rps_map, 0xD000);
  EXPECT_EQ(finder.GetStats(), 1u);
}

TEST_F(VideoReceiveTest, BuildsUpItsDepthAcrossATimeStampWrapAndReportsAFreeze) {
  // The stamps wrap after frame 200, and the last is 19950 - 10001 = 9949.
  const uint32_t last = Stream(400, UINT32_MAX - 10000);
  EXPECT_NEAR(last - shown.back(), 300, 110);
  clock.Advance(3s);
  EXPECT_EQ(shown, released);
  Push(11, 0, last + 50);
  clock.Advance(50ms);

  ASSERT_EQ(statuses.size(), 3u);
  EXPECT_EQ(statuses[1].status, Status::kFrozen);
  EXPECT_EQ(statuses[2].status, Status::kPlaying);
  // About 300 ms of the three seconds still had buffered frames to show.
  EXPECT_NEAR(*statuses[2].frozen_ms, 2700, 250);
}

TEST_F(VideoReceiveTest, FollowsTheAudio) {
  struct DelayedAudio : AudioSyncTimeSourceInterface {
    uint32_t GetPlayingTimestamp() override { return task::NowMs() - GetEstimatedDelay(); }
    uint32_t GetEstimatedDelay() override { return 900; }
    void AdjustJitterBufferCache(int) override {}
    bool IsAudioMixedByServer() override { return false; }
  } source;
  audio.SetSyncTimeSource(&source);
  Stream(400, task::NowMs());
  EXPECT_NEAR(static_cast<int32_t>(shown.back() - source.GetPlayingTimestamp()), 0, 150);
  // The source is a local variable and would otherwise be gone while the bridge still points to
  // it.
  audio.SetSyncTimeSource(nullptr);
}

TEST_F(VideoReceiveTest, SkipsAHopelessBacklogToItsNewestKeyFrame) {
  for (int i = 0; i < 60; ++i) Push(1 + i / 40, i % 40, 1000 + 100 * i);
  clock.Advance(400ms);
  // 1000 goes out on its push and 1100 by the timer. Then 58 frames spanning 5700 ms are left, and
  // the skip leads to frame 40, at 5000.
  EXPECT_EQ(Times(shown.begin(), shown.begin() + 2), (Times{1000, 1100}));
  clock.Advance(400ms);
  EXPECT_EQ(shown.at(2), 5000u);
}

TEST_F(VideoReceiveTest, PlacesMessagesBetweenTheFramesAndDropsDuplicates) {
  auto sei = MakeFrame(1, 0, 100);
  sei->frame_type = VideoFrameType::kSei;
  buffer.PushFrame(std::move(sei));
  Push(1, 0, 90);
  Push(1, 1, 110);
  Push(1, 1, 110);
  clock.Advance(100ms);
  EXPECT_EQ(shown, (Times{90, 100, 110}));
}

TEST_F(VideoReceiveTest, CopesWithBurstsOfMoreThanAThousandFramesASecond) {
  buffer.SetCacheParams({800, 3000});
  for (int i = 0, second = 0; second < 14; ++second) {
    for (int n = 0; n < (second % 2 ? 3000 : 3); ++n, ++i) Push(1 + i / 200, i % 200, 1000 + i / 100);
    clock.Advance(1010ms);
  }
  // Bursts exceed the frame limit of the backlog, but 21021 frames span just 210 ms, so none may
  // be dropped.
  EXPECT_EQ(shown.size(), released.size());
}

}  // namespace
}  // namespace wavo::test
