#include "rtc/wavo/playout/delay_manager.h"

#include "platform/task/clock.h"

namespace wavo::playout {

using platform::task::NowMs;

void DelayPeakDetector::SetSensitivity(float peak_factor, float keep_factor) {
  const auto is_valid = [](float factor) { return factor >= 0.2f && factor <= 5; };
  if (is_valid(peak_factor)) peak_factor_ = peak_factor;
  if (is_valid(keep_factor)) keep_factor_ = keep_factor;
}

int DelayPeakDetector::Update(int delay, int usual_delay) {
  constexpr int kPeakMarginMs = 80;
  constexpr int kSameSpikeMs = 500;
  constexpr int kLongestIntervalMs = 10000;
  constexpr size_t kMaxPeaks = 8;

  const int64_t now = NowMs();
  if (!peaks_.empty() && now - peaks_.back().time > keep_factor_ * kLongestIntervalMs) peaks_.clear();
  if (delay > usual_delay + peak_factor_ * kPeakMarginMs) {
    if (peaks_.empty() || now - peaks_.back().time > kSameSpikeMs) peaks_.push_back({now, 0});
    if (peaks_.size() > kMaxPeaks) peaks_.pop_front();
    peaks_.back().height = std::max(peaks_.back().height, delay);
  }
  if (peaks_.size() < 2) return 0;

  const int64_t interval = (peaks_.back().time - peaks_.front().time) / (std::ssize(peaks_) - 1);
  return now - peaks_.back().time <= keep_factor_ * interval ? std::ranges::max(peaks_, {}, &Peak::height).height : 0;
}

void DelayManager::SetLimitProbability(float probability) {
  if (probability > 0.5f && probability < 0.995f) limit_probability_ = probability;
}

void DelayManager::SetExpiredDuration(int ms) {
  if (ms >= 0 && ms <= int64_t{maximum_} * 4 / 5) expired_duration_ = ms;
}

void DelayManager::Update(uint32_t sample_timestamp, int sample_rate) {
  constexpr float kWeight = 0.002f;      // Some ten seconds of memory.
  constexpr float kNegligible = 1e-10f;  // Denormal numbers are slow.
  const int longest = (histogram_.size() - 1) * kBucketMs;
  const int delay = std::min(RelativeDelay(unwrapper_.Unwrap(sample_timestamp) * 1000 / sample_rate), longest);
  for (float& share : histogram_) share = share > kNegligible ? share * (1 - kWeight) : 0;
  histogram_[delay / kBucketMs] += kWeight;

  const int usual = UsualDelay();
  wanted_ = std::max(usual, peak_detector_.Update(delay, usual)) + kBucketMs;
}

// Measured within a window, so that the drift between the two clocks does not add up.
int DelayManager::RelativeDelay(int64_t media_time) {
  constexpr int64_t kWindowMs = 2000;
  const Arrival arrival{NowMs(), NowMs() - media_time};
  while (!fastest_.empty() && fastest_.back().transit >= arrival.transit) fastest_.pop_back();
  fastest_.push_back(arrival);
  while (arrival.time - fastest_.front().time > kWindowMs) fastest_.pop_front();
  return std::min<int64_t>(arrival.transit - fastest_.front().transit, INT32_MAX);
}

int DelayManager::UsualDelay() const {
  size_t buckets = 0;
  for (float share = 0; share < limit_probability_ && buckets < histogram_.size(); ++buckets)
    share += histogram_[buckets];
  return buckets * kBucketMs;
}

void DelayManager::Reset() {
  fastest_.clear();
  histogram_ = {1};
  wanted_ = 0;
}

// A quarter of the buffer stays free for bursts, unless the minimum needs it.
int DelayManager::TargetDelayMs() const {
  const int lowest = std::max(std::min(minimum_, maximum_), kBucketMs);
  const int highest = std::max(lowest, maximum_ / 4 * 3);
  const int64_t wanted = int64_t{std::max(wanted_, lowest)} + av_sync_delay_;
  return std::clamp<int64_t>(wanted, lowest, highest) / kBucketMs * kBucketMs;
}

}  // namespace wavo::playout
