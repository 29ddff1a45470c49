#pragma once

#include <cstdint>

#include "compute/orvane/resample/fixed_stages.h"

namespace orvane {

// A cheap fixed-point resampler for one channel. A core picked by the ratio works at 48 kHz or less, and all-pass
// stages before and after it reach the higher rates.
class FixedResampler {
 public:
  static constexpr int kMinRate = 8000;
  static constexpr int kMaxRate = 192000;

  FixedResampler(int in_rate, int out_rate);

  // Writes count * out_rate / in_rate samples, rounded down.
  void Run(const int16_t* in, int count, int16_t* out);

 private:
  // Converts at most one batch, and returns the end of its output.
  using Core = int16_t* (FixedResampler::*)(const int16_t* in, int count, int16_t* out);

  static constexpr int kDecimatorTaps = 12;
  static constexpr int kInterpolatorTaps = 6;

  void PlanCore(int in_rate, int out_rate);
  bool PlanReduction(int in_rate, int out_rate);
  int RunPiece(const int16_t* in, int count, int16_t* out);

  int16_t* Copy(const int16_t* in, int count, int16_t* out);
  int16_t* Double(const int16_t* in, int count, int16_t* out);
  int16_t* Decimate(const int16_t* in, int count, int16_t* out);
  int16_t* Interpolate(const int16_t* in, int count, int16_t* out);

  const int in_rate_;
  const int out_rate_;
  const int pre_factor_;
  const int post_factor_;
  int batch_ = 0;  // The core's phase restarts with each batch.

  Core core_ = nullptr;
  int32_t step_q16_ = 0;  // Input per output, after the core's own halving or doubling.
  const int16_t* coefficients_ = nullptr;
  int phases_ = 1;
  bool halves_ = false;
  FixedStage* doubler_ = nullptr;

  int32_t pre_state_[2] = {};
  int32_t post_state_[2] = {};
  int32_t halving_state_[2] = {};
  int32_t iir_state_[6] = {};
  int32_t decimator_history_[kDecimatorTaps] = {};
  int16_t interpolator_history_[kInterpolatorTaps] = {};
};

}  // namespace orvane
