#include <gtest/gtest.h>

#include <algorithm>

#include "platform/task/test_clock.h"
#include "rtc/sdk/live/common/recording/live_recorder.h"
#include "tests/support/home.h"

namespace mistra::live::test {
namespace {

using namespace std::chrono_literals;
namespace task = platform::task;

struct Owner : LiveRecorder::Client {
  void OnLiveRecordingStart(int32_t error, const std::string& path) override {
    events.push_back("start " + std::to_string(error) + " " + path);
  }
  void OnLiveRecordingProgress(int64_t, const std::string&) override {}
  void OnLiveRecordingComplete(int32_t error, const std::string& path) override {
    events.push_back("complete " + std::to_string(error) + " " + path);
  }
  std::vector<std::string> events;
};

TEST(LiveRecorder, ReportsEachRecordingOnceUnderItsPath) {
  task::TestClock clock;
  Owner owner;
  auto recorder = LiveRecorder::Create(&owner, task::CurrentRunner());
  recorder->StopRecord();  // Nothing runs: nothing happens.
  recorder->StartRecord("a.mp4");
  recorder->StartRecord("b.mp4");  // Refused while one runs.
  clock.RunUntilIdle();
  recorder->StopRecord();
  clock.RunUntilIdle();
  // Nothing came to record: the engine reports that no stream arrived.
  EXPECT_EQ(owner.events, (std::vector<std::string>{"start 0 a.mp4", "complete 8 a.mp4"}));
}

TEST(LiveRecorder, AnOlderRecordingsEndLeavesTheRunningOne) {
  task::TestClock clock;
  Owner owner;
  auto recorder = LiveRecorder::Create(&owner, task::CurrentRunner());
  recorder->StartRecord("a.mp4");
  recorder->StopRecord();
  recorder->StartRecord("b.mp4");
  clock.RunUntilIdle();
  // The two engines report from threads of their own, in either order; a's start, when it came before the stop,
  // names the path that is current when it is told.
  const auto has = [&](const std::string& event) { return std::ranges::count(owner.events, event); };
  EXPECT_EQ(has("complete 8 a.mp4"), 1);
  EXPECT_GE(has("start 0 b.mp4"), 1);
  EXPECT_EQ(has("complete 8 b.mp4"), 0) << "b goes on";
  recorder->StopRecord();
  clock.RunUntilIdle();
  EXPECT_EQ(owner.events.back(), "complete 8 b.mp4");
}

}  // namespace
}  // namespace mistra::live::test
