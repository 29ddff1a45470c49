/*
 * Steers playout from two signals: packet arrivals feed a jitter measurement, and the cache level
 * seen at each decode decides between loading and playing. NotifyDecodedData first runs the
 * loading step; only when that lets playout go on does it adapt the target cache and then derive
 * the speed from it. Finished stalls are counted, and that count makes the later decisions more
 * cautious. The factory at the end pairs creation with destruction.
 */
#include "rtc/sdk/live/common/audio/audio_jitter_buffer_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/task/clock.h"
#include "rtc/mistra_base/aliases.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::live {

namespace {

constexpr float kRateEpsilon = 0.001f;
constexpr int kForcedBlockThresholdMs = 50;
constexpr int64_t kForgivenessMs = 120000;
constexpr int32_t kCalmJitterMs = 10;
constexpr int32_t kRoughJitterMs = 41;
constexpr int kTargetStepDownMs = 500;
constexpr int kTargetStepUpMs = 1000;
constexpr int64_t kMinCalmBeforeDecreaseMs = 10000;
constexpr int kLargeCacheMs = 2000;
constexpr int kFastOverflowMs = 500;
constexpr int kMaxMarginMs = 3000;
constexpr uint32_t kLongCalmCycles = 41;

}  // namespace

void AudioJitterBufferControllerImpl::NotifyRecvData(int duration_ms) {
  if (duration_ms <= 0) return;
  // A calculator is bound to one frame duration, so a change of duration discards the jitter
  // measured so far.
  if (!jitter_ || duration_ms != frame_duration_) {
    jitter_ = std::make_unique<JitterCalculator>(duration_ms);
    frame_duration_ = duration_ms;
  }
  jitter_->Update(task::NowMs());
}

void AudioJitterBufferControllerImpl::MarkData(int64_t now_ms) {
  // Nonzero only while a stall is open, so a stall is counted once, when data returns, and not
  // when it begins.
  if (loading_since_ != 0) {
    ++history_block_count_;
    last_block_time_ = now_ms;
  }
  last_data_ = now_ms;
  loading_since_ = 0;
  state_ = kPlaying;
}

// Until the first data arrives it answers false, so waiting for the start never counts as a stall.
bool AudioJitterBufferControllerImpl::LoadingStep(int64_t now_ms, unsigned cache_ms) {
  if (first_) {
    if (cache_ms > 0) {
      first_ = false;
      MarkData(now_ms);
    }
    return false;
  }
  // Keeps a refill going once begun: with a target of 1000, a cache of 600 still answers true, and
  // playout resumes at 1000.
  if (params_.force_loading && state_ == kLoading && params_.target > static_cast<int>(cache_ms)) return true;
  if (cache_ms == 0) {
    if (loading_since_ != 0) return true;
    const int64_t threshold = params_.force_loading ? kForcedBlockThresholdMs : params_.block_threshold;
    // The call that opens the stall still answers false; the next one with an empty cache answers
    // true.
    if (now_ms - last_data_ >= threshold) {
      state_ = kLoading;
      loading_since_ = now_ms;
    }
    return false;
  }
  MarkData(now_ms);
  return false;
}

// Not a pure query: it moves the loading state as NotifyDecodedData does and can count a finished
// stall.
bool AudioJitterBufferControllerImpl::NeedLoading(int64_t now_ms, unsigned cache_ms) {
  return LoadingStep(now_ms, cache_ms);
}

float AudioJitterBufferControllerImpl::NotifyDecodedData(const char* /*data*/, unsigned /*length*/, unsigned cache_ms) {
  const int64_t now = task::NowMs();
  if (LoadingStep(now, cache_ms)) return 0;
  UpdateTargetCache(now);
  current_rate_ = UpdateSpeedRate(cache_ms);
  return current_rate_;
}

void AudioJitterBufferControllerImpl::UpdateTargetCache(int64_t now_ms) {
  if (!jitter_) return;
  if (cycle_start_ == 0) cycle_start_ = now_ms;
  if (last_target_change_ == 0) last_target_change_ = now_ms;
  if (now_ms < cycle_start_ + jitter_cycle_) return;
  cycle_start_ = now_ms;

  // Forgives one stall for each 120 seconds without a new one; moving the time stamp starts the
  // next such wait.
  if (last_block_time_ + kForgivenessMs < now_ms) {
    last_block_time_ = now_ms;
    if (history_block_count_ > 0) --history_block_count_;
  }
  const int32_t jitter = jitter_->GetAvgJitter();
  jitter_->Reset();
  if (jitter < kCalmJitterMs) {
    ++good_jitter_count_;
    // With a 500 ms cycle, five cycles are only 2500 ms, so the 10000 ms minimum decides.
    if (now_ms <= last_target_change_ + std::max<int64_t>(5 * int64_t{jitter_cycle_}, kMinCalmBeforeDecreaseMs)) return;
    // Past stalls raise the level at which lowering stops: a min of 500 with two stalls gives
    // 1500, capped at max.
    const int64_t lower = std::min<int64_t>(params_.max, int64_t{params_.min} * (history_block_count_ + 1));
    if (params_.target <= lower) return;
    params_.target = std::max(params_.target - kTargetStepDownMs, params_.min);
    last_target_change_ = now_ms;
    return;
  }
  good_jitter_count_ = 0;
  // Averages from 10 to 40 neither raise nor lower the target.
  if (jitter >= kRoughJitterMs && params_.target < params_.max) {
    params_.target = std::min(params_.target + kTargetStepUpMs, params_.max);
    return;
  }
  last_target_change_ = now_ms;
}

float AudioJitterBufferControllerImpl::UpdateSpeedRate(unsigned cache_ms) {
  const int64_t cache = cache_ms;
  // A speed-up, once started, lasts until the cache is down to the target, which keeps the rate
  // from flapping around the upper limit.
  const float held = cache > params_.target ? current_rate_ : 1.0f;
  float rate;
  if (params_.max < kLargeCacheMs) {
    rate = cache > params_.max + kFastOverflowMs ? fast_speed_rate_ : held;
  } else {
    // The margin is 500 without stalls, 1500 after two and 3000 from five on, so a stream that has
    // stalled keeps more cache before it is sped up.
    const int64_t margin = std::min<int64_t>(500 * int64_t{history_block_count_} + 500, kMaxMarginMs);
    if (cache > params_.max + margin) {
      rate = normal_speed_rate_;
    } else if (cache > params_.target + margin && history_block_count_ == 0 && good_jitter_count_ >= kLongCalmCycles) {
      rate = normal_speed_rate_;
    } else {
      rate = held;
    }
  }
  // current_rate_ still holds the previous rate here, as the caller stores the new one after the
  // return; thus only changes are logged.
  if (std::fabs(rate - current_rate_) > kRateEpsilon) {
    MISTRA_LOG(kInfo,
               "{},speed percentage: {} cache: {} target: {} min: {} max: {} good_jitter_count: {} "
               "history_block_count: {}",
               rate > 1 ? "start speed" : "stop speed", rate * 100, cache, params_.target, params_.min, params_.max,
               good_jitter_count_, history_block_count_);
  }
  return rate;
}

AudioJitterBufferControllerInterface* AudioJitterBufferControllerFactoryImpl::CreateController() {
  if (external_) return external_->CreateController();
  return new AudioJitterBufferControllerImpl();
}

// The controller must go back to the factory that made it, since only an external factory knows
// how its own were allocated.
void AudioJitterBufferControllerFactoryImpl::DestroyController(AudioJitterBufferControllerInterface* controller) {
  if (!controller) return;
  if (external_) {
    external_->DestroyController(controller);
  } else {
    delete controller;
  }
}

}  // namespace mistra::live
