#pragma once

#include <cstdint>

// Splits 32 or 48 kHz audio into a low band at 16 kHz and the rest, and joins them again. A record serves one rate;
// for any but these two the calls give -1 and write nothing.

namespace orvane {

// The last inputs and outputs of an all-pass filter, newest first; or, for a chain of first-order sections, the last
// one of each section.
struct AllPassMemory {
  static constexpr int kMaxOrder = 6;

  float inputs[kMaxOrder];
  float outputs[kMaxOrder];
};

// The two filters whose half-sum is the low band and whose half-difference is the high band.
struct AllPassPair {
  AllPassMemory first;
  AllPassMemory second;
};

}  // namespace orvane

struct SplitState {
  orvane::AllPassPair analysis;
  orvane::AllPassPair synthesis;
};

int MISTRA_Split_Init(SplitState* state);
// At 32 kHz each band gets count / 2 samples; at 48 kHz the low one gets count / 3 and the high one `count`.
int MISTRA_Split_Process(SplitState* state, const int16_t* in, int count, int rate, int16_t* low, int* low_count,
                         int16_t* high, int* high_count);
// Writes `count` samples.
int MISTRA_Synth_Process(SplitState* state, const int16_t* low, const int16_t* high, int rate, int16_t* out, int count);

// The split at 32 kHz.
void MISTRA_SplitQMF(const int16_t* in, int count, int16_t* low, int16_t* high, orvane::AllPassPair* filters);
