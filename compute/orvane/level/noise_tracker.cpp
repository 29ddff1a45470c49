#include "compute/orvane/level/noise_tracker.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "compute/orvane/base/pcm.h"

namespace {

constexpr float kMaxRiseDb = 7;

// Adds a level to the window. When that fills it, empties it and gives its minimum, which is at most 0 dB.
std::optional<float> Collect(NoiseTracker& tracker, int window_length, float level) {
  tracker.window[tracker.count++] = level;
  if (tracker.count < std::min(window_length, NoiseTracker::kMaxWindow)) return std::nullopt;
  const float lowest = *std::min_element(tracker.window.begin(), tracker.window.begin() + tracker.count);
  tracker.count = 0;
  return std::min(lowest, 0.0f);
}

int SetFloor(NoiseTracker& tracker, float floor) {
  tracker.floor = floor;
  tracker.count = 0;
  return 1;
}

int TrackWithBounds(NoiseTracker& tracker, int window_length, float level, float lowest_floor) {
  if (level < tracker.floor) {
    const bool dropout = tracker.floor < -40 && level < tracker.floor - 10;
    return dropout ? 0 : SetFloor(tracker, std::max(level, lowest_floor));
  }
  const bool speech = tracker.floor > -56 && level > -40 && level > tracker.floor + 21;
  if (speech) return 0;
  const auto minimum = Collect(tracker, window_length, level);
  if (!minimum) return 0;
  return SetFloor(tracker, *minimum - tracker.floor > kMaxRiseDb ? tracker.floor + kMaxRiseDb : *minimum);
}

bool LooksLikeSpeech(const NoiseTracker& tracker, float level) { return level > -50 && level > tracker.floor + 18; }

template <typename Frame>
void KeepFrame(std::vector<int16_t>& kept, const Frame& frame, float gain = 1) {
  kept.resize(frame.size());
  std::ranges::transform(frame, kept.begin(), [gain](float sample) { return orvane::SaturateToInt16(sample * gain); });
}

template <typename Frame>
int AdoptFrame(NoiseFrameTracker& state, float floor, const Frame& frame, float gain = 1) {
  KeepFrame(state.noise_frame, frame, gain);
  state.status = floor < state.tracker.floor ? -1 : 1;
  state.tracker.window.fill(0);
  return SetFloor(state.tracker, floor);
}

template <typename Frame>
int TrackWithFrame(NoiseFrameTracker& state, int window_length, float level, const Frame& frame) {
  constexpr float kCautiousRiseDb = 2;
  NoiseTracker& tracker = state.tracker;
  if (level < tracker.floor) return AdoptFrame(state, level, frame);
  if (LooksLikeSpeech(tracker, level)) return 0;
  if (level < tracker.window[tracker.count]) KeepFrame(state.candidate, frame);
  const auto minimum = Collect(tracker, window_length, level);
  if (!minimum) return 0;
  const float floor = *minimum - tracker.floor > kMaxRiseDb ? tracker.floor + kCautiousRiseDb : *minimum;
  return AdoptFrame(state, floor, state.candidate, std::pow(10.0f, (floor - *minimum) / 20));
}

}  // namespace

int MISTRA_noise_db3(int, NoiseTracker* tracker, int window_length, float level) {
  return TrackWithBounds(*tracker, window_length, level, -80);
}

int MISTRA_noise_dbvip(int, NoiseTracker* tracker, int window_length, float level) {
  return TrackWithBounds(*tracker, window_length, level, -67);
}

int MISTRA_noise_db2(int, NoiseTracker* tracker, int window_length, float level) {
  if (level < tracker->floor) return SetFloor(*tracker, level);
  if (LooksLikeSpeech(*tracker, level)) {
    tracker->count = 0;
    return 0;
  }
  const auto minimum = Collect(*tracker, window_length, level);
  return minimum ? SetFloor(*tracker, *minimum) : 0;
}

int MISTRA_noise_db5(int, NoiseFrameTracker* tracker, int window_length, float level, std::span<const float> frame) {
  return TrackWithFrame(*tracker, window_length, level, frame);
}

int MISTRA_noise_db4(int, NoiseFrameTracker* tracker, int window_length, float level, std::span<const int16_t> frame) {
  constexpr int kHoldMs = 200;
  constexpr int kFrameMs = 20;
  const float floor = tracker->tracker.floor;
  tracker->hold_ms = std::max(tracker->hold_ms - kFrameMs, 0);
  const bool very_quiet = level < -65 && floor <= -55;
  if (!very_quiet) return TrackWithFrame(*tracker, window_length, level, frame);

  if (!tracker->holding || level < tracker->held_level) {
    tracker->held_level = level;
    KeepFrame(tracker->held_frame, frame);
  }
  if (!tracker->holding) tracker->hold_ms = kHoldMs;
  tracker->holding = tracker->hold_ms > 0;
  if (tracker->holding || tracker->held_level < floor - 15) return 0;
  return AdoptFrame(*tracker, tracker->held_level, tracker->held_frame);
}
