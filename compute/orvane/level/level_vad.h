#pragma once

#include <array>
#include <cstdint>

#include "compute/orvane/level/level_meter.h"
#include "compute/orvane/level/noise_tracker.h"

// Takes a frame for speech when its mean level stands far enough above the noise floor. The owner writes `channels`
// and `sample_rate`. Levels are in dB; the initialisers are the values after a reset.
struct LevelVad {
  LevelMeter meter;
  NoiseTracker noise;
  std::array<float, 4> history{-140, -140, -140, -140};  // Mean levels of the second form, newest last.
  int vad_flag = 1;                                      // The decision before the hang-over.
  float max_level = -95;
  float mean_level = -95;
  int vad_hang = 11;  // Frames.

  // These belong to the second form, which consults an outside detector when `extern_level` is not negative.
  int far_hold = 0;  // Milliseconds.
  float extern_level = -1;
  int allow_flag = 1;
  int out_flag = 0;
  int quiet_count = 0;
  int rise_count = 0;
  int low_floor_flag = 0;

  int channels = 0;
  int sample_rate = 0;
};

void MISTRA_Options_for_ORVANE_VAD(LevelVad* vad);
void MISTRA_VADReset_API(LevelVad* vad);
void MISTRA_VADCalcu_API(LevelVad* vad);

// Each run takes `count` interleaved values, mono or stereo, and returns 1 for speech.
int MISTRA_VADRun_API(LevelVad* vad, const int16_t* in, int count);
// The second and third forms want speech near a reference level, and a hint before they let speech begin.
int MISTRA_VAD2Run_API(LevelVad* vad, const int16_t* in, int count, float reference, float hint);
int MISTRA_VAD2mod3Run_API(LevelVad* vad, const int16_t* in, int count, float reference, float hint);

// The decisions of the three forms, from the mean levels of a frame's halves and of the whole.
int MISTRA_AGCVAD(int* raw_flag, int* hang, float floor, float first_half, float second_half, float mean);
int MISTRA_vipVAD(int* raw_flag, int* hang, float floor, float first_half, float second_half, float mean,
                  float reference, float recent_max, float hint);
int MISTRA_vipVADwithextern(LevelVad* vad, float floor, float first_half, float second_half, float mean,
                            float reference, float recent_max, float hint, float extern_level);
int MISTRA_vipVADmod3(int* raw_flag, int* hang, float floor, float first_half, float second_half, float mean,
                      float reference, float hint);
