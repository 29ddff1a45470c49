#pragma once

#include <cstdint>
#include <memory>

#include "rtc/sdk/live/common/audio/jitter_calculator.h"

namespace mistra::live {

struct AudioJitterBufferControllerParams {
  bool force_loading = false;
  int target = 0;  // Milliseconds, as the bounds.
  int min = 0;
  int max = 0;
  uint32_t block_threshold = 0;  // Milliseconds without data after which playout counts as blocked.
};

// Decides when playout pauses to refill and how fast it plays. A rate of 0 means: keep loading, play silence.
class AudioJitterBufferControllerInterface {
 public:
  virtual ~AudioJitterBufferControllerInterface() = default;
  virtual void NotifyRecvData(int duration_ms) = 0;
  virtual float NotifyDecodedData(const char* data, unsigned length, unsigned cache_ms) = 0;
  virtual void SetParams(const AudioJitterBufferControllerParams& params) = 0;
  virtual AudioJitterBufferControllerParams GetParams() const = 0;
  // With a null buffer only the length is told; then the caller passes a buffer of that length.
  virtual void GetCustomIntervalStatistics(char* buffer, int* length) = 0;
  virtual void GetCustomEndStatistics(char* buffer, int* length) = 0;
};

class AudioJitterBufferControllerFactoryInterface {
 public:
  virtual ~AudioJitterBufferControllerFactoryInterface() = default;
  virtual AudioJitterBufferControllerInterface* CreateController() = 0;
  virtual void DestroyController(AudioJitterBufferControllerInterface* controller) = 0;
};

// The built-in controller: it adapts a target cache to the arrival jitter once per jitter cycle and drains an
// overfull cache by playing faster. Times are monotonic milliseconds. No locks: its buffer calls it under its own.
class AudioJitterBufferControllerImpl : public AudioJitterBufferControllerInterface {
 public:
  void NotifyRecvData(int duration_ms) override;
  float NotifyDecodedData(const char* data, unsigned length, unsigned cache_ms) override;
  void SetParams(const AudioJitterBufferControllerParams& params) override { params_ = params; }
  AudioJitterBufferControllerParams GetParams() const override { return params_; }
  void GetCustomIntervalStatistics(char* /*buffer*/, int* length) override { *length = 0; }
  void GetCustomEndStatistics(char* /*buffer*/, int* length) override { *length = 0; }

  // True exactly where NotifyDecodedData would answer 0; the target and the rate stay.
  bool NeedLoading(int64_t now_ms, unsigned cache_ms);
  void SetFastSpeedRate(float rate) { fast_speed_rate_ = rate; }
  void SetNormalSpeedRate(float rate) { normal_speed_rate_ = rate; }
  void SetJitterCycle(unsigned cycle_ms) { jitter_cycle_ = cycle_ms; }

 private:
  enum State { kNone = 0, kPlaying = 1, kLoading = 2 };

  // Whether this call must answer "keep loading" at once.
  bool LoadingStep(int64_t now_ms, unsigned cache_ms);
  void MarkData(int64_t now_ms);
  void UpdateTargetCache(int64_t now_ms);
  float UpdateSpeedRate(unsigned cache_ms);

  AudioJitterBufferControllerParams params_;
  unsigned jitter_cycle_ = 500;
  float fast_speed_rate_ = 1.1f;
  float normal_speed_rate_ = 1.02f;
  float current_rate_ = 1.0f;
  int frame_duration_ = 0;
  std::unique_ptr<JitterCalculator> jitter_;
  State state_ = kNone;
  bool first_ = true;
  int64_t loading_since_ = 0;
  int64_t cycle_start_ = 0;
  int64_t last_target_change_ = 0;
  int64_t last_data_ = 0;
  uint32_t history_block_count_ = 0;
  int64_t last_block_time_ = 0;
  uint32_t good_jitter_count_ = 0;
};

// Hands out the caller's controllers when a factory was given, else built-in ones.
class AudioJitterBufferControllerFactoryImpl : public AudioJitterBufferControllerFactoryInterface {
 public:
  explicit AudioJitterBufferControllerFactoryImpl(AudioJitterBufferControllerFactoryInterface* external)
      : external_(external) {}

  AudioJitterBufferControllerInterface* CreateController() override;
  void DestroyController(AudioJitterBufferControllerInterface* controller) override;
  bool IsExternalControllerFactory() const { return external_ != nullptr; }

 private:
  AudioJitterBufferControllerFactoryInterface* external_;  // Not owned.
};

}  // namespace mistra::live
