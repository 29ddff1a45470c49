#pragma once

#include <array>
#include <cstdint>

#include "compute/orvane/buffers/delay_line.h"
#include "compute/orvane/dynamics/dynamic_processor.h"
#include "compute/orvane/level/level_meter.h"

// Sums weighted inputs and keeps the sum within 16 bits with a soft limiter.
struct NatureMixState {
  static constexpr int kMaxInputs = 40;
  static constexpr int kNoLookAhead = -1;

  DynamicState dynamics;
  LevelMeter levelMeter;
  DelayIntState delayLine;

  // Written by the owner.
  int channels = 0;
  int sampleRate = 0;
  int bypassDynamics = 0;  // 1: the sum is only saturated.
  int inputCount = 0;
  std::array<float, kMaxInputs> weights{};
  int lookAhead = 0;  // Unless kNoLookAhead, the sum is delayed by 10 frames so that the gain leads its peaks.
  int preset = 0;     // Selects the curve. With 0, a single input that is not amplified skips the limiter.
};

void MISTRA_NatureMixReset_API(NatureMixState* state);
void MISTRA_NatureMixCalcu_API(NatureMixState* state);
// With the curves of the level normaliser, and without setting up the delay line.
void MISTRA_NatureMixCalcu_API_ForVMic(NatureMixState* state);
// The parameters that the two functions above give the processor and the meter.
void MISTRA_Options_for_ORVANE_NatureMix(NatureMixState* state);
void MISTRA_Options_for_ORVANE_NatureMix_ForVMic(NatureMixState* state);

// `inputs` are `inputCount` blocks of `count` interleaved values. When the limiter runs without look-ahead, `levels`
// receives the level of the sum in dB for each frame, unless it is null.
void MISTRA_NatureMixRun_API(NatureMixState* state, const int16_t* const* inputs, int count, int16_t* out,
                             float* levels);
// These two never delay.
void MISTRA_NatureMixRun_APItmp(NatureMixState* state, const int16_t* const* inputs, int count, int16_t* out,
                                float* levels);
void MISTRA_NatureMixRun_API_FIXWeight(NatureMixState* state, const float* weights, const int16_t* const* inputs,
                                       int count, int16_t* out, float* levels);

// The limiter alone, on a block that is already mixed and on the 16-bit scale.
void MISTRA_ComlimRun_API(NatureMixState* state, const float* in, int count, int16_t* out);
void MISTRA_ComlimRun_API_intIshortO(NatureMixState* state, const int32_t* in, int count, int16_t* out);
