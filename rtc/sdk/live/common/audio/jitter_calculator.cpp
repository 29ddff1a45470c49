/*
 * Keeps a running signed sum of interval deviations, so the first arrival after a reset only sets
 * the baseline.
 */
#include "rtc/sdk/live/common/audio/jitter_calculator.h"

namespace mistra::live {

void JitterCalculator::Update(int64_t now_ms) {
  if (last_) {
    sum_ += static_cast<int32_t>(now_ms - *last_ - expected_);
    ++count_;
    mean_ = sum_ / count_;
  }
  last_ = now_ms;
}

void JitterCalculator::Reset() {
  last_.reset();
  sum_ = 0;
  count_ = 0;
  mean_ = 0;
}

}  // namespace mistra::live
