#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "compute/fft/fft.h"
#include "compute/orvane/buffers/window_framing.h"
#include "compute/orvane/level/level_meter.h"
#include "compute/orvane/resample/band_resampler.h"

// Turns mono audio into 32-bit fingerprints, one per chunk. Bit m tells whether the difference in energy between bands
// m and m + 1 has grown, which survives a room and a change of volume. The owner writes the last three fields.
struct FingerprintExtractor {
  static constexpr int kFrame = 256;
  static constexpr int kHop = 64;
  static constexpr int kBands = 33;

  ResampleState resampler{};
  LevelMeter meter;
  std::vector<int16_t> pending;  // Resampled, and not yet a chunk.
  OwasState framing;
  fft::RealFft transform{kFrame};
  int filled = 0;
  std::array<float, kBands> previous_energies{};
  std::array<float, kBands + 1> edges_hz{};
  std::array<int, kBands + 1> band_edges{};
  int analysis_rate = 0;

  int input_rate = 0;
  int level_output = 0;
  int mode = 0;  // 0 analyses at 16 kHz, 1 at 5535 Hz and 2 at 691 Hz.
};

// What one block gave. The first three chunks of a stream have a level but no fingerprint.
struct Fingerprints {
  std::vector<uint32_t> prints;
  std::vector<float> levels_db;
};

void MISTRA_AHRAFSReset_API(FingerprintExtractor* extractor);
void MISTRA_AHRAFSCalcu_API(FingerprintExtractor* extractor);
int MISTRA_AHRAFSExtractionRun_API(FingerprintExtractor* extractor, const int16_t* samples, int count,
                                   Fingerprints* out);
