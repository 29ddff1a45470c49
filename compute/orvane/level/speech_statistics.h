#pragma once

#include <array>
#include <cstdint>

#include "compute/orvane/level/dc_remover.h"
#include "compute/orvane/level/level_meter.h"
#include "compute/orvane/level/level_vad.h"

// The talker's speech level, estimated from a histogram of the levels of speech frames in steps of 1 dB. The owner
// writes the last three fields.
struct PesvState {
  static constexpr int kBins = 40;  // Bin b holds the levels from -b dB down; the last one holds all the rest.

  uint32_t frames = 0;
  float total = 0;              // The sum of the first `window_len` entries of `ring`.
  std::array<float, 5> ring{};  // The level sums of the latest frames.
  std::array<float, kBins> bin_mean{};
  std::array<uint32_t, kBins> bin_count{};
  int ring_index = 0;
  int pesv_rate = 0;
  int window_len = 0;
  LevelMeter meter;
  LevelVad vad;
  DccState dcc;
  float max_speech_level = 0;
  int channels = 0;
  int sample_rate = 0;
  int dcc_on = 0;
};

// Estimates that are not levels.
inline constexpr float kNoSpeechYet = 1234;
inline constexpr float kNoSpeechLevel = 12345;

void MISTRA_PESVResetCalcu_API(PesvState* state);
// Adds a frame of `count` interleaved values. With `dcc_on` the block loses its DC in place.
void MISTRA_PESVRun_API(PesvState* state, int16_t* block, int count);

void MISTRA_VWLevelReset_API_Peak(PesvState* state);
// Enters the levels of one speech frame in the histogram and returns the bin.
int MISTRA_VWLevelRun_API_Peak(PesvState* state, const float* levels, int count);

// The speech level in dB.
float MISTRA_Statistics_API(const PesvState* state);
inline void MISTRA_Statistics_API_yun() {}
// Returns the score. There is no estimate of the noise: it is reported as -150 dB with score 0.
float MISTRA_PESV_API(const PesvState* state, float* level, float* score, float* noise_level, float* noise_score);
// The same outputs; returns the highest speech level so far, which is followed once 500 frames have been counted.
float MISTRA_maxPESV_RunAPI(PesvState* state, float* level, float* score, float* noise_level, float* noise_score);
void MISTRA_PESV_REPORT_API(const PesvState* state, float* level);
int MISTRA_PESV_VAD_API(const PesvState* state);

// From a level in dB to a score between 0 and 4.75, and back.
float MISTRA_levelquality(float level);
float MISTRA_level(float score);
