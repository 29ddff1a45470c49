/*
 * Measures playout stutters from the time between played frames. Update runs per frame: it hands
 * gaps to CountGap, which sorts them into stutters and short delays, and CloseGroup turns enough
 * short delays of one group into one stutter. GetAndResetStats ends the period and adds it to
 * running totals that last until Reset.
 */
#include "rtc/wavo/stats/audio_stutter_statistics.h"

namespace wavo {
namespace {

using namespace std::chrono_literals;

constexpr task::Duration kWarmUp = 5s;
constexpr task::Duration kShortDelay = 100ms;
constexpr task::Duration kLowVolumeAllowance = 350ms;
constexpr task::Duration kPause = 10s;  // A gap this long is no stutter.
constexpr task::Duration kGroupLength = 1s;
constexpr uint32_t kShortDelaysPerStutter = 3;
constexpr task::Duration kPeriodCap = 5s;

uint32_t Milliseconds(task::Duration time) { return static_cast<uint32_t>(time / 1ms); }

}  // namespace

void AudioStutterStatistics::Update(bool idle, bool muted, bool low_volume) {
  const task::TimePoint now = task::Now();
  // Restarting the period up to the end of the warm-up keeps start-up gaps from counting later.
  if (now <= start_ + kWarmUp) return StartPeriod();
  const task::Duration tick = now - std::exchange(last_update_, now);
  if (!idle) {
    const task::Duration gap = now - std::exchange(last_played_, now);
    // Idle updates leave last_played_ alone, so the gap grows over them. The allowance takes off
    // the last tick: with a threshold of 500 ms and ticks of 20 ms, a gap must exceed 520 ms, or
    // 870 ms at low volume.
    if (!muted && gap < kPause) CountGap(gap, low_volume ? tick + kLowVolumeAllowance : tick);
  }
  if (now > group_start_ + kGroupLength) CloseGroup(now);
}

void AudioStutterStatistics::CountGap(task::Duration gap, task::Duration allowance) {
  const bool is_stutter = gap > threshold_ + allowance;
  if (!is_stutter && gap <= kShortDelay + allowance) return;
  Tally& tally = is_stutter ? stutters_ : short_delays_;
  ++tally.count;
  tally.time += gap;
}

void AudioStutterStatistics::CloseGroup(task::TimePoint now) {
  if (short_delays_.count >= kShortDelaysPerStutter) {
    ++stutters_.count;
    stutters_.time += short_delays_.time;
  }
  short_delays_ = {};
  group_start_ = now;
}

AudioStutterStatistics::Stats AudioStutterStatistics::GetAndResetStats() {
  const Tally period = valid_ ? stutters_ : Tally{};
  total_time_ += period.time;
  // A period with 7 s of stutter adds 7 s to the total but 5 s here.
  capped_time_ += std::min(period.time, kPeriodCap);
  StartPeriod();
  return {period.count, Milliseconds(period.time), Milliseconds(total_time_), Milliseconds(capped_time_),
          Milliseconds(task::Now() - start_)};
}

void AudioStutterStatistics::SetValid(bool valid) {
  if (std::exchange(valid_, valid) != valid) StartPeriod();
}

void AudioStutterStatistics::Reset() {
  StartPeriod();
  start_ = task::Now();
  total_time_ = capped_time_ = {};
  valid_ = true;
}

void AudioStutterStatistics::StartPeriod() {
  last_update_ = last_played_ = group_start_ = task::Now();
  stutters_ = short_delays_ = {};
}

}  // namespace wavo
