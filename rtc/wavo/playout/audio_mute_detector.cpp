#include "rtc/wavo/playout/audio_mute_detector.h"

#include <algorithm>

namespace wavo {

using namespace std::chrono_literals;

void AudioMuteDetector::Detect(std::span<const int16_t> block) {
  constexpr int kSilentPeak = 9, kQuietPeak = 350;
  if (block.empty()) return;
  const task::TimePoint now = task::Now();
  const int peak = std::abs(std::ranges::max(block));
  window_peak_ = std::max(window_peak_, peak);
  if (!window_start_) {
    window_start_ = now;
    return;
  }
  if (now - *window_start_ > 300ms) {
    low_volume_ = std::exchange(window_peak_, 0) < kQuietPeak;
    window_start_ = now;
  }
  if (peak > kSilentPeak) last_loud_time_ = now;
  mute_ = !last_loud_time_ || now - *last_loud_time_ > 2s;
}

}  // namespace wavo
