#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace orvane {

// The log pitch gain, the first peak of the spectral envelope in Hz, and the pitch in Hz.
using VoiceFeatures = std::array<double, 3>;

// Measures each 10 ms of a 16 kHz stream, three at a time.
class VoiceFeatureExtractor {
 public:
  static constexpr int kChunk = 160;
  static constexpr int kSubframes = 3;

  struct Frame {
    bool silent = false;  // Then there are no features.
    std::array<VoiceFeatures, kSubframes> features{};
  };

  // Takes one chunk; every third gives a frame.
  std::optional<Frame> Push(const int16_t* chunk);

 private:
  static constexpr int kPast = 4 * kChunk;

  std::array<double, kPast + kSubframes * kChunk> samples_{};
  int chunks_ = 0;
  double last_input_ = 0;
  double last_output_ = 0;
};

// One Gaussian of a mixture, with independent features.
struct MixtureComponent {
  double log_weight;  // Includes the density's normalisation.
  VoiceFeatures mean;
  VoiceFeatures inverse_variance;

  double Density(const VoiceFeatures& x) const;
};

using Mixture = std::array<MixtureComponent, 12>;

// Written by tools/fit_voice_mixtures.sh.
extern const Mixture kVoiceMixture;
extern const Mixture kNoiseMixture;

}  // namespace orvane

double MISTRA_EvaluateGmm(const orvane::VoiceFeatures& x, const orvane::Mixture& mixture);
