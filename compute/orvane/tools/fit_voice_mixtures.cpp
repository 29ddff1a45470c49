// Fits one mixture of the pitch voice detector to 16 kHz mono samples on the standard input, and prints its definition.
// Usage: fit_voice_mixtures NAME LEAST_RMS, where quieter frames are left out.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "compute/orvane/vad/voice_features.h"

using namespace orvane;

namespace {

// The number of rounds is fixed, with no test for convergence.
constexpr int kRounds = 50;
// A floor for each feature's variance. Without it a component that settles on nearly equal frames
// would shrink towards zero variance, and its inverse would grow without bound.
constexpr VoiceFeatures kLeastVariance = {0.02, 2500, 100};

std::vector<VoiceFeatures> ReadFeatures(double least_rms) {
  VoiceFeatureExtractor extractor;
  std::vector<VoiceFeatures> all;
  std::array<int16_t, VoiceFeatureExtractor::kChunk> chunk;
  while (std::fread(chunk.data(), sizeof chunk, 1, stdin) == 1) {
    // Every chunk is pushed, even one that is then left out, so the extractor sees the signal
    // without gaps. A short last chunk is dropped by fread.
    const auto frame = extractor.Push(chunk.data());
    const double rms = std::sqrt(std::inner_product(chunk.begin(), chunk.end(), chunk.begin(), 0.0) / chunk.size());
    if (frame && !frame->silent && rms >= least_rms) all.push_back(frame->features.back());
  }
  return all;
}

// One round of expectation and maximisation for one component.
MixtureComponent Refit(const MixtureComponent& old, const Mixture& mixture, const std::vector<VoiceFeatures>& data) {
  // The tiny start value keeps the divisions and the logarithm finite for a component that gets no
  // share of the data.
  double total = 1e-9;
  VoiceFeatures sum{}, squares{};
  for (const VoiceFeatures& x : data) {
    // The part of the mixture's density at x that this component supplies. The added 1e-300
    // prevents 0 / 0 for a frame far from all components.
    const double share = old.Density(x) / (MISTRA_EvaluateGmm(x, mixture) + 1e-300);
    total += share;
    for (size_t d = 0; d < x.size(); ++d) {
      sum[d] += share * x[d];
      squares[d] += share * x[d] * x[d];
    }
  }
  MixtureComponent fitted{std::log(total / data.size()), {}, {}};
  for (size_t d = 0; d < sum.size(); ++d) {
    fitted.mean[d] = sum[d] / total;
    const double variance = std::max(squares[d] / total - fitted.mean[d] * fitted.mean[d], kLeastVariance[d]);
    fitted.inverse_variance[d] = 1 / variance;
    // The normalising factor of the Gaussian is folded into the weight, so the printed value is
    // not the logarithm of the share alone.
    fitted.log_weight -= std::log(2 * M_PI * variance) / 2;
  }
  return fitted;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  // A text that is no number reads as 0, which leaves out only the silent frames.
  const std::vector<VoiceFeatures> data = ReadFeatures(std::atof(argv[2]));
  if (data.empty()) return 1;
  Mixture mixture;
  // The means start at frames spread evenly over the input. The weights are equal and not
  // normalised, which cancels out in the shares of the first round.
  for (size_t i = 0; i < mixture.size(); ++i) mixture[i] = {0, data[i * data.size() / mixture.size()], {1, 1e-6, 1e-4}};
  for (int round = 0; round < kRounds; ++round) {
    // All components are refitted against the same old mixture. Without the copy, later ones would
    // be weighed against those already changed.
    const Mixture old = mixture;
    for (MixtureComponent& component : mixture) component = Refit(component, old, data);
  }
  std::printf("\nconst orvane::Mixture orvane::%s = {{\n", argv[1]);
  for (const auto& [weight, mean, inverse] : mixture) {
    std::printf("    {%.5g, {%.5g, %.5g, %.5g}, {%.5g, %.5g, %.5g}},\n", weight, mean[0], mean[1], mean[2], inverse[0],
                inverse[1], inverse[2]);
  }
  std::printf("}};\n");
}
