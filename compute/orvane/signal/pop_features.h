#pragma once

#include <cstdint>

// The input of the microphone-pop detector's network: log mel energies of one second at 16 kHz, with their first and
// second differences over time. The detector embeds this record and zeroes it once.
struct PopFeatures {
  static constexpr int kWindow = 256;
  static constexpr int kHop = 160;
  static constexpr int kBands = 64;
  static constexpr int kFrames = 100;
  static constexpr int kDeltaReach = 2;  // The frames that each difference loses at either end.
  static constexpr int kInputFrames = kFrames - 4 * kDeltaReach;

  using Row = float[kBands];

  float recent[kWindow];
  Row energies[kFrames];
  Row deltas[kFrames - 2 * kDeltaReach];
  Row second_deltas[kInputFrames];
  float network_input[3][kBands][kInputFrames];  // The three above, transposed and aligned on frames 4 to 95.
};

// Reads hop number `frame` of `samples` and writes that row of the energies. Gives -1 for a frame out of range.
int MISTRA_GetFBank_byFrame(PopFeatures* features, const int16_t* samples, int frame);
// Builds the network input from the energies, by the next two.
int MISTRA_ProcessFeatureData(PopFeatures* features);
// Computes something only for flag 0 and order 1 or 2.
void MISTRA_deltas(PopFeatures* features, int flag, int order);
int MISTRA_arange_input(PopFeatures* features);

// PopFeatures::kWindow samples; `out` may be `in`. Returns 1.
int MISTRA_AddWindow_hamming(const float* in, float* out);
// Gives each column of a row-major matrix zero mean and unit deviation; a constant one becomes zeros.
void MISTRA_norm_d0(float* data, int rows, int columns);
// 1 when the second of two scores beats both the first and -1.
int MISTRA_argmax_Nclass(const float* scores);
