#include "compute/orvane/vad/voice_features.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <utility>

#include "compute/orvane/kernels/vector_kernels.h"
#include "compute/orvane/speech/linear_prediction.h"
#include "compute/orvane/transforms/plans.h"

namespace orvane {
namespace {

constexpr int kRate = 16000;
constexpr double kHighPassPole = 0.97;
constexpr double kSilentRms = 5;
constexpr int kPitchWindow = 160;  // At 8 kHz, as are the lags.
constexpr int kShortestLag = 20;
constexpr int kLongestLag = 140;

// The squared normalised correlation and its lag, of the signal that ends at `end`.
std::pair<double, int> FindPitch(const double* end) {
  std::array<float, kPitchWindow + kLongestLag> x;
  const double* source = end - 2 * x.size();
  for (size_t i = 0; i < x.size(); ++i) x[i] = source[2 * i - 1] + 2 * source[2 * i] + source[2 * i + 1];
  // A rumble correlates at every lag; flatten the spectrum's tilt first.
  const float tilt = 0.85f * MISTRA_dot_mul(&x[0], &x[1], x.size() - 1) / (MISTRA_vector_energy(&x[0], x.size()) + 1);
  for (size_t i = x.size() - 1; i > 0; --i) x[i] -= tilt * x[i - 1];

  const float* window = &x[kLongestLag];
  const double energy = MISTRA_vector_energy(window, kPitchWindow) + 1;
  std::pair best(1e-3, kLongestLag);
  for (int lag = kShortestLag; lag <= kLongestLag; ++lag) {
    const double cross = MISTRA_dot_mul(window, window - lag, kPitchWindow);
    const double gain = cross * std::abs(cross) / (energy * (MISTRA_vector_energy(window - lag, kPitchWindow) + 1));
    if (gain > best.first) best = {gain, lag};
  }
  return best;
}

double FirstSpectralPeakHz(const double* end) {
  constexpr int kWindow = 240;
  constexpr int kOrder = 16;
  constexpr int kTransform = 512;
  std::array<double, kWindow> windowed;
  for (int i = 0; i < kWindow; ++i) windowed[i] = end[i - kWindow] * std::sin(std::numbers::pi * (i + 0.5) / kWindow);
  std::array<double, kOrder + 1> predictor;
  double error = 0;
  MISTRA_seek_ar_LevinsonDurbin(windowed.data(), kWindow, kOrder, predictor.data(), &error);
  std::array<float, kTransform + 2> data{};
  std::ranges::copy(predictor, data.begin());
  ThreadPlan<fft::RealFft>(kTransform).Forward(data.data(), data.data());
  // The envelope peaks where the predictor's response dips.
  const auto response = [&](int k) { return std::hypot(data[2 * k], data[2 * k + 1]); };
  int k = 0;
  while (k < kTransform / 2 && response(k + 1) >= response(k)) ++k;
  while (k < kTransform / 2 && response(k + 1) < response(k)) ++k;
  return static_cast<double>(k) * kRate / kTransform;
}

}  // namespace

std::optional<VoiceFeatureExtractor::Frame> VoiceFeatureExtractor::Push(const int16_t* chunk) {
  for (int i = 0; i < kChunk; ++i) {
    last_output_ = chunk[i] - std::exchange(last_input_, chunk[i]) + kHighPassPole * last_output_;
    if (std::abs(last_output_) < 1e-6) last_output_ = 0;  // Before it becomes subnormal.
    samples_[kPast + chunks_ * kChunk + i] = last_output_;
  }
  chunks_ = (chunks_ + 1) % kSubframes;
  if (chunks_ != 0) return std::nullopt;

  Frame frame;
  for (int n = 0; n < kSubframes && !frame.silent; ++n) {
    const double* begin = &samples_[kPast + n * kChunk];
    const double* end = begin + kChunk;
    frame.silent = std::inner_product(begin, end, begin, 0.0) < kSilentRms * kSilentRms * kChunk;
    const auto [gain, lag] = FindPitch(end);
    frame.features[n] = {std::log(gain), FirstSpectralPeakHz(end), kRate / 2.0 / lag};
  }
  std::shift_left(samples_.begin(), samples_.end(), kSubframes * kChunk);
  return frame;
}

double MixtureComponent::Density(const VoiceFeatures& x) const {
  double exponent = log_weight;
  for (size_t d = 0; d < x.size(); ++d) exponent -= (x[d] - mean[d]) * (x[d] - mean[d]) * inverse_variance[d] / 2;
  return std::exp(exponent);
}

}  // namespace orvane

double MISTRA_EvaluateGmm(const orvane::VoiceFeatures& x, const orvane::Mixture& mixture) {
  double density = 0;
  for (const auto& component : mixture) density += component.Density(x);
  return density;
}
