#pragma once

#include <cstdint>

// Follows the block mean of each channel and subtracts it. The owner writes `channels` and `sample_rate`.
struct DccState {
  float dc = 0;
  float dc2 = 0;
  int frame20 = 0;  // Samples in 20 ms.
  int channels = 0;
  int sample_rate = 0;
};

void MISTRA_DCCReset_API(DccState* state);
void MISTRA_DCCCalcu_API(DccState* state);
// `count` interleaved values, mono or stereo; may run in place.
void MISTRA_DCCRun_API(DccState* state, const int16_t* in, int count, int16_t* out);
