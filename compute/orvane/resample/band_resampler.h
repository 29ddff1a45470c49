#pragma once

#include <cstdint>

// A rational rate converter for 16-bit mono or stereo, built on a Chebyshev low-pass. The owner fills in the last six
// fields and calls Init; a change to any of them needs a new Calcu.

struct ResampleState;

struct ResampleChannel {
  static constexpr int kHistorySize = 120;

  float input_history[kHistorySize];
  float output_history[kHistorySize];
  int32_t decimation_phase;  // Where the next sample to keep lies in the next block.
  int32_t next_input;        // The same for the linear routines.
  int32_t table_position;
  int16_t last_input;
  float last_filtered;
};

// Converts one block of one channel. `out` has room for count * (up / down + 1) samples.
using ResampleRoutine = void(ResampleChannel* channel, const ResampleState* resampler, const int16_t* in, int count,
                             int16_t* out, int* out_count);

struct ResampleState {
  static constexpr int kMaxFactor = 10000;
  static constexpr int kMaxOrder = 80;

  ResampleChannel left;
  ResampleChannel right;
  float numerator[ResampleChannel::kHistorySize];
  float denominator[ResampleChannel::kHistorySize];
  int32_t sections;  // None at equal rates.
  int32_t up;
  int32_t down;
  int32_t steps[kMaxFactor];
  float current_weights[kMaxFactor];
  float previous_weights[kMaxFactor];
  ResampleRoutine* routine;

  int32_t input_rate;
  int32_t channels;
  int32_t output_rate;
  int32_t filter_order;
  int32_t plain_decimation;  // 1: kind 0 does not filter when it only decimates.
  // 0 stuffs zeros, filters and decimates. 1 to 5 interpolate linearly: 1 and 2 filter in both directions, 3 only when
  // going down, 4 only when going up, 5 never. Any other kind keeps the routine that the owner has set.
  int32_t kind;
};

void MISTRA_ResampleInit_API(ResampleState* resampler);
// Designs and resets. After a design with rates, factors or an order out of range, runs give no output.
void MISTRA_ResampleCalcu_API(ResampleState* resampler);
void MISTRA_ResampleReset_API(ResampleState* resampler);
// Both counts cover all channels.
void MISTRA_ResampleRun_API(ResampleState* resampler, const int16_t* in, int count, int16_t* out, int* out_count);

// Interpolate and decimate, only interpolate, only decimate; the last does not filter.
ResampleRoutine MISTRA_I_D_Shannon, MISTRA_I_Shannon, MISTRA_D_Shannon, MISTRA_DD_Resample;
// Linear interpolation with the low-pass after it, before it, and without.
ResampleRoutine MISTRA_I_D_Linear, MISTRA_D_I_Linear, MISTRA_D_ID_Linear;

// Fills `up` entries of the linear routines' tables. In the first form a cycle ends on an input sample, as the record
// needs; in the second it starts on one.
void MISTRA_CalcuLinearParameter(int down, int up, int32_t* steps, float* current_weights, float* previous_weights);
void MISTRA_CalcuLinearParameter2(int down, int up, int32_t* steps, float* current_weights, float* previous_weights);

int MISTRA_Gcd(int a, int b);
