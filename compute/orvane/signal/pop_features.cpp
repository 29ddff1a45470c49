#include "compute/orvane/signal/pop_features.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <numeric>
#include <span>

#include "compute/orvane/transforms/dsp_fft.h"
#include "compute/orvane/transforms/plans.h"

namespace {

constexpr int kWindow = PopFeatures::kWindow;
constexpr int kBands = PopFeatures::kBands;
constexpr int kBins = kWindow / 2 + 1;
constexpr double kEnergyFloor = 1e-8;

// The network was trained with a filter bank laid out as if the rate were 8 kHz.
constexpr double kTopHz = 4000;
constexpr double kBinHz = kTopHz / (kBins - 1);

// The mel scale is linear up to the knee and logarithmic above it.
constexpr double kKneeHz = 1000;
constexpr double kKneeMel = 15;
constexpr double kMelsPerLogStep = 27;
constexpr double kLogStep = 6.4;

using Spectrum = std::array<float, kBins>;

double BandEdgeHz(int edge) {
  const double top_mel = kKneeMel + kMelsPerLogStep * std::log(kTopHz / kKneeHz) / std::log(kLogStep);
  const double mel = top_mel * edge / (kBands + 1);
  return kKneeHz * (mel < kKneeMel ? mel / kKneeMel : std::pow(kLogStep, (mel - kKneeMel) / kMelsPerLogStep));
}

// A triangle of unit area.
Spectrum MelFilter(int band) {
  const double low = BandEdgeHz(band);
  const double centre = BandEdgeHz(band + 1);
  const double high = BandEdgeHz(band + 2);
  Spectrum weights;
  for (int bin = 0; bin < kBins; ++bin) {
    const double hz = bin * kBinHz;
    const double height = std::min((hz - low) / (centre - low), (high - hz) / (high - centre));
    weights[bin] = static_cast<float>(std::max(height, 0.0) * 2 / (high - low));
  }
  return weights;
}

struct Tables {
  Tables() {
    for (int i = 0; i < kWindow; ++i) {
      hamming[i] = static_cast<float>(0.54 - 0.46 * std::cos(2 * std::numbers::pi * i / (kWindow - 1)));
    }
    for (int band = 0; band < kBands; ++band) mel_filters[band] = MelFilter(band);
  }

  std::array<float, kWindow> hamming;
  std::array<Spectrum, kBands> mel_filters;
};

const Tables& SharedTables() {
  static const Tables tables;
  return tables;
}

Spectrum Magnitudes(const float* samples) {
  float data[kWindow + 2];
  MISTRA_AddWindow_hamming(samples, data);
  orvane::ThreadPlan<fft::RealFft>(kWindow).Forward(data, data);
  Spectrum magnitudes;
  MISTRA_dsp_fft_PowerSpectrum(data, magnitudes.data(), kWindow);
  for (float& value : magnitudes) value = std::sqrt(value);
  return magnitudes;
}

// The slope of the best line through each five frames.
void Differentiate(const PopFeatures::Row* in, std::span<PopFeatures::Row> out) {
  for (size_t t = 0; t < out.size(); ++t) {
    for (int b = 0; b < kBands; ++b) out[t][b] = (in[t + 3][b] - in[t + 1][b]) / 10 + (in[t + 4][b] - in[t][b]) / 5;
  }
}

void StandardiseColumn(float* column, int rows, int stride) {
  double sum = 0;
  for (int row = 0; row < rows; ++row) sum += column[row * stride];
  const double mean = sum / rows;
  double squares = 0;
  for (int row = 0; row < rows; ++row) squares += std::pow(column[row * stride] - mean, 2);
  const double scale = squares > 0 ? std::sqrt(rows / squares) : 0;
  for (int row = 0; row < rows; ++row) column[row * stride] = static_cast<float>((column[row * stride] - mean) * scale);
}

}  // namespace

int MISTRA_GetFBank_byFrame(PopFeatures* features, const int16_t* samples, int frame) {
  constexpr int kHop = PopFeatures::kHop;
  if (frame < 0 || frame >= PopFeatures::kFrames) return -1;
  float* fresh = std::shift_left(features->recent, features->recent + kWindow, kHop);
  for (int i = 0; i < kHop; ++i) fresh[i] = samples[frame * kHop + i] / float{INT16_MAX};

  const Spectrum magnitudes = Magnitudes(features->recent);
  for (int band = 0; band < kBands; ++band) {
    const Spectrum& filter = SharedTables().mel_filters[band];
    const float energy = std::inner_product(filter.begin(), filter.end(), magnitudes.begin(), 0.0f);
    features->energies[frame][band] = static_cast<float>(std::log(energy + kEnergyFloor));
  }
  return 0;
}

int MISTRA_ProcessFeatureData(PopFeatures* features) {
  MISTRA_deltas(features, 0, 1);
  MISTRA_deltas(features, 0, 2);
  return MISTRA_arange_input(features);
}

void MISTRA_deltas(PopFeatures* features, int flag, int order) {
  if (flag != 0) return;
  if (order == 1) Differentiate(features->energies, features->deltas);
  if (order == 2) Differentiate(features->deltas, features->second_deltas);
}

int MISTRA_arange_input(PopFeatures* features) {
  constexpr int kReach = PopFeatures::kDeltaReach;
  for (int band = 0; band < kBands; ++band) {
    for (int t = 0; t < PopFeatures::kInputFrames; ++t) {
      features->network_input[0][band][t] = features->energies[t + 2 * kReach][band];
      features->network_input[1][band][t] = features->deltas[t + kReach][band];
      features->network_input[2][band][t] = features->second_deltas[t][band];
    }
  }
  return 0;
}

int MISTRA_AddWindow_hamming(const float* in, float* out) {
  const auto& window = SharedTables().hamming;
  for (int i = 0; i < kWindow; ++i) out[i] = in[i] * window[i];
  return 1;
}

void MISTRA_norm_d0(float* data, int rows, int columns) {
  for (int column = 0; column < columns && rows > 0; ++column) StandardiseColumn(data + column, rows, columns);
}

int MISTRA_argmax_Nclass(const float* scores) { return scores[1] > std::max(scores[0], -1.0f); }
