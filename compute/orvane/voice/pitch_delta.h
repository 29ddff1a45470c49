#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "compute/orvane/speech/pitch_average.h"

// Derives a pitch shift from the talker's own pitch, so that different talkers end up with a similar voice.
struct AutoPitchDelta_channel_memory {
  // The laws that turn the mean lag into a shift. Several presets share kCommon.
  enum Law { kPreset1, kPreset2, kPreset3, kCommon, kPreset5, kPreset6, kLaws };

  PitchAvg lags;
  std::array<float, kLaws> shifts{9.049999f, -3.79f, 6.0299997f, 9.049999f, -4.5299997f, 5.4f};  // Semitones.
  // Frames for which a clearly low or high voice is still assumed.
  int low_voice_guard = 0;
  int high_voice_guard = 0;
  int preset = 0;  // Written by the owner: 1 to 6, 9, 10, 13 to 15 or 1111. Others give no shift.
};

namespace adsp {

void PitchDeltaReset_API(AutoPitchDelta_channel_memory* memory);
void PitchDeltaCalcu_API(AutoPitchDelta_channel_memory* memory);
// Once per frame, with the lag at 8 kHz or 0. Returns semitones; without a steady pitch the last shift holds.
float PitchDeltaRun_API(AutoPitchDelta_channel_memory* memory, int lag);

// A glide, in tenths of a semitone.
struct PitchSegment {
  int16_t start;
  int16_t end;
  int16_t steps;
};

}  // namespace adsp

// Plays a table of glides in a loop.
struct FucPitchDeltaState {
  int index = 0;
  int step = 0;
  std::vector<float> slopes;
  std::span<const adsp::PitchSegment> segments;  // Written by the owner.
};

void MISTRA_FucPitchDeltaReset_API(FucPitchDeltaState* state);
void MISTRA_FucPitchDeltaCalcu_API(FucPitchDeltaState* state);
// The shift of the next step, in semitones.
float MISTRA_FucPitchDeltaRun_API(FucPitchDeltaState* state);
