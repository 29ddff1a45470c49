#pragma once

#include <array>
#include <cstdint>

// Delays an interleaved stream by a fixed number of frames. The owner writes `channels` and either `delay_frames`, or
// `delay_ms` and `sample_rate`, and calls the matching Calcu function. A delay is cut to what the history holds.
template <typename Sample, int kCapacity>
struct BasicDelayState {
  std::array<Sample, kCapacity> history{};
  int total_delay = 0;  // Values: frames times channels.
  int delay_frames = 0;
  float delay_ms = 0;
  int channels = 0;
  int sample_rate = 0;
};
using DelayState = BasicDelayState<int16_t, 10560>;
using DelayIntState = BasicDelayState<int32_t, 40>;

void MISTRA_DelayReset_API(DelayState* state);
int MISTRA_DelayCalcu_API(DelayState* state);  // Returns the total delay.
void MISTRA_DelayCalcu_API_timein(DelayState* state);
void MISTRA_DelayRun_API(DelayState* state, const int16_t* in, int count, int16_t* out);  // May run in place.

void MISTRA_DelayIntReset_API(DelayIntState* state);
int MISTRA_DelayIntCalcu_API(DelayIntState* state);
void MISTRA_DelayIntCalcu_API_timein(DelayIntState* state);
void MISTRA_DelayIntRun_API(DelayIntState* state, const int32_t* in, int count, int32_t* out);
