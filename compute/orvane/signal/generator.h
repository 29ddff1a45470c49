#pragma once

#include <cstdint>

// Noises, sines and chirps, alone or mixed into a block. The owner resets, fills in the fields from `signalType` on and
// calls Calcu; it may then overwrite `amplitude`. A later Calcu keeps the phase and the random sequence.

namespace orvane {

enum SignalType : uint32_t {
  kWhiteGaussian = 0,
  kWhiteUniform = 1,
  kPinkGaussian = 2,
  kPinkUniform = 3,
  kBrownGaussian = 4,
  kBrownUniform = 5,
  kLowPassGaussian = 6,
  kLowPassUniform = 7,
  kSine = 8,
  kChirp = 9,          // Mono only; ignores the input.
  kSpeechShaped = 10,  // At 8, 16, 24, 32, 44.1 and 48 kHz; silent at other rates.
};

enum MixMode : int32_t { kMixAdd = 0, kMixMultiply = 1 };

}  // namespace orvane

struct GeneratorState {
  static constexpr int kHistorySize = 30;

  int32_t seed;
  uint32_t chirpPosition;
  int16_t inputHistory[kHistorySize];
  float outputHistory[kHistorySize];
  float phase;
  int32_t phaseStarted;

  const float* numerator;
  const float* denominator;
  int32_t denominatorCount;
  int32_t numeratorCount;
  float amplitude;  // in sample units
  float phaseStep;
  float shapedGain;

  uint32_t signalType;  // orvane::SignalType
  float levelDb;        // relative to full scale
  float frequencyHz;
  float startPhase;  // Radians; for the chirp, its duration in seconds.
  int32_t sampleRate;
  int32_t channels;  // Anything but 1 means two, which get the same signal.
  int32_t mixMode;   // orvane::MixMode, for the sine; noise is always added.
};

void MISTRA_GeneratorReset_API(GeneratorState* state);
void MISTRA_GeneratorCalcu_API(GeneratorState* state);
// `count` covers both channels. `input` may be null, or the same as `output`.
void MISTRA_GeneratorRun_API(GeneratorState* state, const int16_t* input, int count, int16_t* output);

// The sine in other forms: unsaturated floats, mono integers around an offset, and mono at unit amplitude.
void MISTRA_GeneratorSINRun_API_f(GeneratorState* state, const float* input, int count, float* output);
void MISTRA_GeneratorSINmonoRun_API_f(GeneratorState* state, int32_t* output, int count, float offset);
void MISTRA_GeneratorNormalizeSINmonoRun_API_f(GeneratorState* state, float* output, int count);

float MISTRA_uniform(GeneratorState* state, float low, float high);
float MISTRA_gauss(GeneratorState* state, float mean, float sigma);

// The shaping filter. Each history holds GeneratorState::kHistorySize values, which also bounds the counts.
void MISTRA_iirtmp(int16_t* output, const int16_t* input, int count, float* outputHistory, int16_t* inputHistory,
                   const float* numerator, int16_t numeratorCount, const float* denominator, int16_t denominatorCount);
