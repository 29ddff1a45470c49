#pragma once

#include <array>

#include "compute/orvane/dynamics/drc.h"
#include "compute/orvane/dynamics/limiter.h"
#include "compute/orvane/equalizer/equalizer_sections.h"

// The ten-band equaliser, on one channel of samples in -1..1: main gain, two shelves, eight peaks, then an optional
// compressor and an optional limiter.

namespace orvane {

inline constexpr int kEqualizerBands = 10;
inline constexpr int kEqualizerPeaks = kEqualizerBands - 2;

// In the order low shelf, peaks, high shelf.
using BandValues = std::array<float, kEqualizerBands>;

// In Hz, for the reference rate; at another rate they are scaled along with it.
inline constexpr BandValues kOctaveBands = {32, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
inline constexpr float kEqualizerReferenceRate = 48000;

}  // namespace orvane

// What the user asks for. All of it must be valid, also where a preset replaces it.
struct ApeqXbandInterface {
  static constexpr int kUserDefined = 0;
  static constexpr int kLastPreset = 8;

  int presetType = kUserDefined;
  int sampleRate = 0;
  orvane::BandValues bandFrequency{};
  orvane::BandValues bandGainDb{};  // -12 to 12
  orvane::BandValues bandQ{};       // Not read for the shelves.
  float outputGainDb = 0;
  int iFlagLimiter = 0;
  int iFlagDrc = 0;
};
using ApeqXbandIf = ApeqXbandInterface;

struct ApeqXbandParam {
  std::array<ApeqPeakParam, orvane::kEqualizerPeaks> peaks;
  ApeqShelfParam low_shelf;
  ApeqShelfParam high_shelf;
  float limiter_gate = 0.99f;
  float compressor_threshold_db = 0;
  float limiter_threshold_db = 0;  // Of the compressor's own limiting zone.
  float main_gain = 1;
  int limiter_on = 0;
  int compressor_on = 0;
};

struct ApeqXbandState {
  std::array<ApeqPeakState, orvane::kEqualizerPeaks> peaks;
  ApeqShelfState low_shelf;
  ApeqShelfState high_shelf;
  adsp::CLimiter limiter;
  adsp::CDrc compressor;
  float main_gain = 1;
  int limiter_on = 0;
};

// 0, or a code from -11 to -17 after printing what is out of range.
int MISTRA_ApeqXbandIfCheck(const ApeqXbandIf* request);
// 0, or -1 without writing when the check fails.
int MISTRA_ApeqXbandIfParser(ApeqXbandParam* param, const ApeqXbandIf* request);

// These three return 0. After Init the sections have their default coefficients, which are not flat.
int MISTRA_ApeqXbandInit(ApeqXbandState* state);
int MISTRA_ApeqXbandSet(ApeqXbandState* state, const ApeqXbandParam* param);
// May run in place.
int MISTRA_ApeqXbandFbProc(const float* in, float* out, int count, ApeqXbandState* state);
