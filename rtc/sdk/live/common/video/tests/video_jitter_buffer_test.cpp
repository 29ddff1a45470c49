/*
 * Drives the jitter buffer on a test clock, so that the moment each frame is handed out can be
 * checked to the millisecond. Screen is both the buffer's client and its video clock, and Speaker
 * is the audio clock; a test pushes frames made by Frame, advances the clock to let the scheduled
 * steps run, and looks at what Screen recorded. The cases cover pacing, speed against the audio,
 * ordering by index, key frame requests, dropping, and SEI with erasing. The clock is declared
 * first in each test because the buffer takes the current runner when it is built.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/task/test_clock.h"
#include "rtc/sdk/live/common/video/video_jitter_buffer.h"

namespace mistra::live::test {
namespace {

using namespace std::chrono_literals;
namespace task = platform::task;
using video::VideoFrame;
using video::VideoFrameType;

// Shows each frame at once, so the picture on screen is the last frame handed out.
struct Screen : VideoJitterBuffer::Client, VideoSyncTimeSourceInterface {
  void OnFrame(std::unique_ptr<VideoFrame> frame) override {
    shown.push_back({task::NowMs(), frame->pts, frame->unwrapped_frame_index});
    // The video clock moves inside the callback, so what the buffer reads later in the same step
    // already counts this frame.
    rendering = static_cast<uint32_t>(frame->pts);
  }
  void OnSEIMessage(int payload_type, CopyOnWriteBuffer message) override {
    sei.push_back({payload_type, std::string(AsText(message))});
  }
  void OnRequestKeyFrame() override { ++key_frame_requests; }
  uint32_t GetRenderingTimestamp() override { return rendering; }

  struct Shown {
    int64_t at_ms;
    uint64_t pts;
    int64_t index;
  };
  std::vector<Shown> shown;
  std::vector<std::pair<int, std::string>> sei;
  int key_frame_requests = 0;
  uint32_t rendering = 0;
};

// Audio that plays at its own pace from a start time.
struct Speaker : AudioSyncTimeSourceInterface {
  uint32_t GetPlayingTimestamp() override {
    const int64_t now = task::NowMs();
    // Before the start it gives 0, which the buffer's drift and lag checks take as no sound yet.
    return now < start_ms ? 0 : static_cast<uint32_t>(first_ts + (now - start_ms));
  }
  int64_t start_ms = 0;
  uint32_t first_ts = 0;
};

std::unique_ptr<VideoFrame> Frame(uint64_t dts, VideoFrameType type = VideoFrameType::kP, int64_t index = 0) {
  auto frame = std::make_unique<VideoFrame>();
  frame->dts = dts;
  frame->pts = dts;
  frame->frame_type = type;
  frame->unwrapped_frame_index = index;
  return frame;
}

TEST(VideoJitterBuffer, HandsOutTheFirstKeyFrameAtOnceAndPacesTheRest) {
  task::TestClock clock;
  Screen screen;
  VideoJitterBuffer buffer(VideoJitterBuffer::kLive, &screen, &screen, nullptr);
  const int64_t start = task::NowMs();
  buffer.PushFrame(Frame(1000, VideoFrameType::kIdr));
  // The clock has not moved: the first key frame goes out within PushFrame itself.
  ASSERT_EQ(screen.shown.size(), 1u);
  clock.Advance(10ms);
  // The timestamps are 40 ms apart and 10 ms have passed since the last output, so the step is due
  // in 30 ms.
  buffer.PushFrame(Frame(1040));
  clock.Advance(29ms);
  EXPECT_EQ(screen.shown.size(), 1u);
  clock.Advance(1ms);
  ASSERT_EQ(screen.shown.size(), 2u);
  EXPECT_EQ(screen.shown[1].at_ms - start, 40);

  buffer.PushFrame(Frame(3040));  // A gap in the timestamps waits at most half a second.
  clock.Advance(499ms);
  EXPECT_EQ(screen.shown.size(), 2u);
  clock.Advance(1ms);
  EXPECT_EQ(screen.shown.size(), 3u);
}

TEST(VideoJitterBuffer, ChoosesTheSpeedByTheAudioClock) {
  const struct {
    int64_t audio_minus_video;
    size_t queued;
    float rate;
    int64_t interval;
  } kCases[] = {{1000, 8, 2.2f, 18}, {30, 8, 1.5f, 26},   {1000, 2, 1.0f, 40},
                {-250, 8, 0.7f, 57}, {-100, 8, 0.9f, 44}, {-20, 8, 1.0f, 40}};
  for (const auto& c : kCases) {
    task::TestClock clock;
    Screen screen;
    Speaker speaker;
    VideoJitterBuffer buffer(VideoJitterBuffer::kLive, &screen, &screen, &speaker);
    // At the second frame's step the audio is that far from the picture then shown.
    speaker.start_ms = task::NowMs();
    speaker.first_ts = static_cast<uint32_t>(10000 + c.audio_minus_video);
    buffer.PushFrame(Frame(10000, VideoFrameType::kIdr));
    // One of these goes out at the 40 ms step. Of eight, seven stay and span 6 * 40 = 240 ms,
    // enough for catching up, which needs three frames and 221 ms. Of two, one stays, so the rate
    // is 1.0 although the audio is 1000 ms ahead.
    for (size_t i = 1; i <= c.queued; ++i) buffer.PushFrame(Frame(10000 + 40 * i));
    clock.Advance(40ms);
    ASSERT_EQ(screen.shown.size(), 2u);
    EXPECT_FLOAT_EQ(buffer.speed_rate(), c.rate) << c.audio_minus_video << " " << c.queued;
    clock.AdvanceUntil([&] { return screen.shown.size() == 3; }, 200ms);
    // The interval is the 40 ms between timestamps divided by the rate and cut to whole
    // milliseconds: 40 / 2.2 gives 18, 40 / 0.7 gives 57.
    EXPECT_EQ(screen.shown[2].at_ms - screen.shown[1].at_ms, c.interval) << c.audio_minus_video << " " << c.queued;
  }
}

TEST(VideoJitterBuffer, KeepsLiveVideoWithinAFifthOfASecondOfTheAudio) {
  task::TestClock clock;
  Screen screen;
  Speaker speaker;
  VideoJitterBuffer buffer(VideoJitterBuffer::kLive, &screen, &screen, &speaker);
  // 25 frames a second, a key frame every two seconds, arriving in bursts up to 300 ms late; the sound starts half
  // a second after the first picture and plays on at its own pace.
  std::mt19937 random(3);
  const int64_t start = task::NowMs();
  speaker.start_ms = start + 500;
  speaker.first_ts = 100000;
  std::vector<int64_t> arrival;
  for (int i = 0; i < 750; ++i) arrival.push_back(i * 40 + std::uniform_int_distribution<int>(0, 300)(random));
  // Sorting the arrival times keeps the frames in decoding order while they still come in bunches.
  std::sort(arrival.begin(), arrival.end());
  int next = 0;
  int64_t worst = 0;
  for (int64_t ms = 0; ms < 30000; ms += 5) {
    while (next < 750 && arrival[next] <= ms) {
      buffer.PushFrame(Frame(100000 + 40 * next, next % 50 ? VideoFrameType::kP : VideoFrameType::kIdr));
      ++next;
    }
    // The first five seconds are left out, as the sound starts late and the video needs time to
    // settle against it.
    if (ms > 5000 && screen.rendering != 0) {
      worst =
          std::max<int64_t>(worst, std::abs(static_cast<int32_t>(speaker.GetPlayingTimestamp() - screen.rendering)));
    }
    clock.Advance(5ms);
  }
  EXPECT_LE(worst, 200);
  // Staying close to the audio must not come from dropping: more than 700 of the 750 frames have
  // to be shown.
  EXPECT_GT(screen.shown.size(), 700u);
}

TEST(VideoJitterBuffer, OrdersLowLatencyFramesByIndex) {
  task::TestClock clock;
  Screen screen;
  VideoJitterBuffer buffer(VideoJitterBuffer::kLowLatency, &screen, &screen, nullptr);
  buffer.PushFrame(Frame(1000, VideoFrameType::kIdr, 4));
  buffer.PushFrame(Frame(1040, VideoFrameType::kP, 5));
  buffer.PushFrame(Frame(1120, VideoFrameType::kP, 7));
  // 6 comes after 7 but is queued before it; its second copy is dropped as a duplicate.
  buffer.PushFrame(Frame(1080, VideoFrameType::kP, 6));
  buffer.PushFrame(Frame(1080, VideoFrameType::kP, 6));
  clock.Advance(1s);
  std::vector<int64_t> order;
  for (const auto& shown : screen.shown) order.push_back(shown.index);
  EXPECT_EQ(order, (std::vector<int64_t>{4, 5, 6, 7}));
  // 7 has been handed out, so 6 is now expired; with the duplicate above that makes two drops.
  buffer.PushFrame(Frame(1080, VideoFrameType::kP, 6));
  clock.Advance(1s);
  EXPECT_EQ(screen.shown.size(), 4u);
  EXPECT_EQ(buffer.GetRenderingFrameIndex(), 7);
  EXPECT_EQ(buffer.GetStats().drop_count, 2u);
}

TEST(VideoJitterBuffer, WaitsForAKeyFrameAndAsksForOneEveryTwoSeconds) {
  task::TestClock clock;
  Screen screen;
  VideoJitterBuffer buffer(VideoJitterBuffer::kLive, &screen, &screen, nullptr);
  clock.Advance(5s);
  for (int i = 0; i < 30; ++i) {
    buffer.PushFrame(Frame(1000 + 40 * i));
    clock.Advance(100ms);
  }
  EXPECT_TRUE(screen.shown.empty());
  // The first frame asks at once. At 2000 ms the gap is not yet longer than the interval, so the
  // second request comes at 2100 ms, and the pushes end before a third is due.
  EXPECT_EQ(screen.key_frame_requests, 2);
}

TEST(VideoJitterBuffer, DropsAnOverfullCacheUpToItsNewestKeyFrame) {
  for (bool with_key_frame : {true, false}) {
    task::TestClock clock;
    Screen screen;
    VideoJitterBuffer buffer(VideoJitterBuffer::kLive, &screen, &screen, nullptr);
    buffer.PushFrame(Frame(1000, VideoFrameType::kIdr));
    // 55 s of frames behind the one handed out, with a key frame at position 100 or none.
    for (int i = 1; i <= 1375; ++i) {
      buffer.PushFrame(Frame(1000 + 40 * i, with_key_frame && i == 101 ? VideoFrameType::kIdr : VideoFrameType::kP));
    }
    clock.Advance(1s);
    const VideoJitterBuffer::Stats stats = buffer.GetStats();
    EXPECT_GE(stats.drop_count, with_key_frame ? 99u : 1374u) << with_key_frame;
    // At 40 ms the step shows frame 1 and then finds about 55 s queued. With a key frame it drops
    // 2 to 100 and shows 101 half a second later; the frames behind that still span 50920 ms and
    // hold no key frame, so they go too. Without one, the first drop empties the queue.
    ASSERT_EQ(screen.shown.size(), with_key_frame ? 3u : 2u);
    if (with_key_frame) {
      EXPECT_EQ(screen.shown[2].pts, 1000u + 40 * 101);  // The step hands one out before it drops.
    }
  }
}

TEST(VideoJitterBuffer, ReleasesSeiWithTheClockAndErasesForASwitch) {
  task::TestClock clock;
  Screen screen;
  VideoJitterBuffer buffer(VideoJitterBuffer::kLive, &screen, &screen, nullptr);
  auto sei = Frame(1080, VideoFrameType::kSei);
  sei->sei_payload_type = 5;
  sei->data = CopyOnWriteBuffer(std::string_view("hi"));
  buffer.PushFrame(std::move(sei));
  buffer.PushFrame(Frame(1000, VideoFrameType::kIdr));
  buffer.PushFrame(Frame(1040));
  buffer.PushFrame(Frame(1080, VideoFrameType::kIdr));
  buffer.PushFrame(Frame(1120));
  // The picture at 1000 has gone out, but the message at 1080 is later than that and stays queued.
  EXPECT_TRUE(screen.sei.empty());
  EXPECT_EQ(buffer.PeekLastIDRFramePts(), 1080u);
  EXPECT_FALSE(buffer.EraseFrame(1120));  // Not a key frame.
  // Removes 1080 and 1120, which leaves 1040 as the second and last picture to show.
  EXPECT_TRUE(buffer.EraseFrame(1080));
  clock.Advance(1s);
  EXPECT_EQ(screen.shown.size(), 2u);
  EXPECT_TRUE(screen.sei.empty());  // Cut with the frames it belonged to.
}

}  // namespace
}  // namespace mistra::live::test
