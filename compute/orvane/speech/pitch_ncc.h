#pragma once

#include <array>
#include <cstdint>

#include "compute/orvane/filters/filter_objects.h"

// Finds the pitch period of speech at 8 kHz by normalised cross-correlation, from 20 samples (400 Hz) to 147 (54 Hz).
struct PitchNcc {
  static constexpr int kSampleRate = 8000;
  static constexpr int kBlock = 160;

  float peak = 0;  // The score of the last block, up to 2; 0 when it was too quiet to be searched.
  FilterState lowpass{};
  FilterState smoother{};
  std::array<int16_t, 2 * kBlock> history{};
  int enabled = 1;

  // Written by the owner.
  float elp_threshold = 35;  // The least energy of the low-passed block, in dB above one sample step.
  float score_threshold = 1;
};

void MISTRA_pitch_NCCReset_API(PitchNcc* pitch);
void MISTRA_pitch_NCCCalcu_API(PitchNcc* pitch);
// Reads one block and returns the lag, or 0 for none. `detail` receives the best correlation among the short lags, or
// the energy when there was no search.
int MISTRA_pitch_NCCRun_API(PitchNcc* pitch, const int16_t* block, float* detail = nullptr);
inline void MISTRA_SetELPThreshold(PitchNcc* pitch, float db) { pitch->elp_threshold = db; }
