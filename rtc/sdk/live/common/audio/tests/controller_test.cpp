/*
 * Drives the jitter buffer controller through simulated time and checks the playback rate it
 * answers, where 0 means that playback waits for data. The cached duration in milliseconds goes in
 * as the last argument of NotifyDecodedData, while NotifyRecvData reports arrivals, from which the
 * target depth is adapted. Only the test clock moves time, so thresholds can be checked to the
 * millisecond.
 */
#include <gtest/gtest.h>

#include "platform/task/test_clock.h"
#include "rtc/sdk/live/common/audio/audio_jitter_buffer_controller.h"

namespace mistra::live::test {
namespace {

using namespace std::chrono_literals;
namespace task = platform::task;

TEST(AudioJitterBufferController, LoadsOnlyAfterTheBlockThreshold) {
  task::TestClock clock;
  AudioJitterBufferControllerImpl controller;
  controller.SetParams({.force_loading = false, .target = 1000, .min = 1000, .max = 5000, .block_threshold = 800});
  EXPECT_FLOAT_EQ(controller.NotifyDecodedData(nullptr, 0, 0), 1.0f);  // No data yet: never loading.
  // Cached data has to be seen once before an empty cache can lead to loading.
  EXPECT_FLOAT_EQ(controller.NotifyDecodedData(nullptr, 0, 500), 1.0f);
  clock.Advance(799ms);
  EXPECT_NE(controller.NotifyDecodedData(nullptr, 0, 0), 0.0f);
  clock.Advance(1ms);
  EXPECT_NE(controller.NotifyDecodedData(nullptr, 0, 0), 0.0f);  // Starts loading, still answers a rate.
  EXPECT_EQ(controller.NotifyDecodedData(nullptr, 0, 0), 0.0f);
  // Without forced loading, 20 ms of data is enough to resume, far below the target of 1000.
  EXPECT_NE(controller.NotifyDecodedData(nullptr, 0, 20), 0.0f);
}

TEST(AudioJitterBufferController, ForcedLoadingWaitsForTheTarget) {
  task::TestClock clock;
  AudioJitterBufferControllerImpl controller;
  controller.SetParams({.force_loading = true, .target = 1000, .min = 1000, .max = 5000, .block_threshold = 800});
  controller.NotifyDecodedData(nullptr, 0, 500);
  // With forced loading, an empty cache starts loading after 50 ms, long before the block
  // threshold of 800 ms.
  clock.Advance(50ms);
  controller.NotifyDecodedData(nullptr, 0, 0);
  EXPECT_EQ(controller.NotifyDecodedData(nullptr, 0, 0), 0.0f);
  EXPECT_EQ(controller.NotifyDecodedData(nullptr, 0, 600), 0.0f);
  EXPECT_NE(controller.NotifyDecodedData(nullptr, 0, 1000), 0.0f);
}

TEST(AudioJitterBufferController, SpeedsUpAnOverfullCache) {
  task::TestClock clock;
  const struct {
    int target, max;
    std::vector<std::pair<unsigned, float>> steps;
  } kCases[] = {
      {1000, 1500, {{2001, 1.1f}, {1500, 1.1f}, {1000, 1.0f}}},
      {5000, 5000, {{5500, 1.0f}, {5501, 1.02f}, {5200, 1.02f}, {5000, 1.0f}}},
  };
  for (const auto& c : kCases) {
    AudioJitterBufferControllerImpl controller;
    controller.SetParams(
        {.force_loading = false, .target = c.target, .min = 500, .max = c.max, .block_threshold = 800});
    // The steps share one controller because the answer depends on the previous rate: once sped
    // up, it stays so at 1500 and 5200, and returns to 1.0 only at the target.
    for (const auto& [cache, rate] : c.steps)
      EXPECT_FLOAT_EQ(controller.NotifyDecodedData(nullptr, 0, cache), rate) << cache;
  }
}

TEST(AudioJitterBufferController, AdaptsTheTargetToTheJitter) {
  task::TestClock clock;
  AudioJitterBufferControllerImpl controller;
  controller.SetParams({.force_loading = false, .target = 2000, .min = 1000, .max = 4000, .block_threshold = 800});
  const auto cycle = [&](int deviation_ms) {
    // Ten packets in a 500 ms cycle, each `deviation_ms` late.
    for (int i = 0; i < 10; ++i) {
      clock.Advance(std::chrono::milliseconds(50 + deviation_ms));
      controller.NotifyRecvData(50);
    }
    controller.NotifyDecodedData(nullptr, 0, 100);
  };
  cycle(0);  // Starts the first cycle.
  cycle(0);  // Ends it, calm.
  cycle(41);
  EXPECT_EQ(controller.GetParams().target, 3000);
  cycle(10);  // Jittery, but not enough to raise it.
  EXPECT_EQ(controller.GetParams().target, 3000);
  // The raise is followed by 600 ms from the jittery cycle and 15 times 500 ms, which makes 8.1 s.
  // The six cycles after that bring it to 11.1 s, past the ten seconds.
  for (int i = 0; i < 15; ++i) cycle(0);  // Calm, but not yet for ten seconds since the last change.
  EXPECT_EQ(controller.GetParams().target, 3000);
  for (int i = 0; i < 6; ++i) cycle(0);
  EXPECT_EQ(controller.GetParams().target, 2500);  // Lowered once, and the wait starts again.
  // Fifty seconds leave time for more than the three steps of 500 from 2500 down to 1000, so the
  // lower bound is really reached.
  for (int i = 0; i < 100; ++i) cycle(0);
  EXPECT_EQ(controller.GetParams().target, 1000);  // Never below min.
}

TEST(JitterCalculator, ReportsTheMeanDeviation) {
  JitterCalculator regular(20), alternating(20);
  for (int i = 0; i < 10; ++i) {
    regular.Update(i * 20);
    // Arrivals fall at -10, 30, 30, 70, 70 and so on, so the gaps alternate between 40 and 0 ms.
    // Deviations of +20 and -20 have to cancel out to stay within the bound of 2.
    alternating.Update(i * 20 + (i % 2 ? 10 : -10));
  }
  EXPECT_EQ(regular.GetAvgJitter(), 0);
  EXPECT_LE(alternating.GetAvgJitter(), 2);
}

}  // namespace
}  // namespace mistra::live::test
