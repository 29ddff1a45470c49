/*
 * Spreads spectrum bins over 24 overlapping bands and back, and supplies the small numeric helpers
 * used on gains. A BandTables is built once for a sample rate, and both directions read the same
 * pairs of weights. Each pair sums to 1, so going to bands keeps the total power, while going back
 * interpolates between two band values.
 */
#include "compute/orvane/suppressor/bands.h"

#include <algorithm>
#include <cmath>
#include <numeric>

using orvane::ns::BandTables;
using orvane::ns::kBands;

namespace {

constexpr double kEntryHz = 62.5;
constexpr int kHighestTableRate = 32000;
constexpr int kFactorSteps = 512;
constexpr float kStepsPerUnit = 100;

double Bark(double hz) { return 13.1 * std::atan(0.00074 * hz) + 2.24 * std::atan(1.85e-8 * hz * hz) + 0.0001 * hz; }

template <int kBinsPerEntry>
void ToBands(const float* bins, float* bands, int count, const BandTables& tables) {
  // All the bands are cleared, whatever the count, because the loop accumulates into them.
  std::fill_n(bands, kBands, 0.0f);
  for (int k = 0; k < count; ++k) {
    const BandTables::Entry& entry = tables.entries[k / kBinsPerEntry];
    bands[entry.left] += bins[k] * entry.left_weight;
    bands[entry.left + 1] += bins[k] * entry.right_weight;
  }
}

template <int kBinsPerEntry>
void ToBins(float* bins, const float* bands, int count, const BandTables& tables) {
  for (int k = 0; k < count; ++k) {
    const BandTables::Entry& entry = tables.entries[k / kBinsPerEntry];
    bins[k] = bands[entry.left] * entry.left_weight + bands[entry.left + 1] * entry.right_weight;
  }
}

}  // namespace

BandTables::BandTables(int sample_rate) {
  const double top_hz = std::min(sample_rate, kHighestTableRate) / 2.0;
  const int last = static_cast<int>(top_hz / kEntryHz);
  // Stops short of `top_hz`, where the position would be exactly 23 and the right-hand band would
  // fall outside the 24.
  for (int i = 0; i < last; ++i) {
    // At a rate of 8 kHz, 1000 Hz lands at about 11.25, so band 11 gets 0.75 and band 12 gets
    // 0.25.
    const double position = (kBands - 1) * Bark(i * kEntryHz) / Bark(top_hz);
    const int left = static_cast<int>(position);
    const auto right_weight = static_cast<float>(position - left);
    entries[i] = {left, 1 - right_weight, right_weight};
  }
  // The top entry, index 256 at 32 kHz, borrows its neighbour's weights.
  entries[last] = entries[last - 1];
}

void MISTRA_ORVANE_Bin2Bark(const float* bins, float* bands, int count, const BandTables& tables) {
  ToBands<1>(bins, bands, count, tables);
}

void MISTRA_ORVANE_Bark2Bin(float* bins, const float* bands, int count, const BandTables& tables) {
  ToBins<1>(bins, bands, count, tables);
}

void MISTRA_ORVANE_Bin2Bark_Update(const float* bins, float* bands, int count, const BandTables& tables) {
  ToBands<2>(bins, bands, count, tables);
}

void MISTRA_ORVANE_Bark2Bin_Update(float* bins, const float* bands, int count, const BandTables& tables) {
  ToBins<2>(bins, bands, count, tables);
}

float MISTRA_ORVANE_exp_expint(float v) {
  static const auto kFactors = [] {
    std::array<float, kFactorSteps> factors;
    // E1(x) = -Ei(-x).
    for (int i = 0; i < kFactorSteps; ++i) factors[i] = std::exp(-0.5 * std::expint(-(i + 1.0) / kStepsPerUnit));
    return factors;
  }();
  // A v of 0.237 becomes 23.7, rounds to 24 and reads entry 23, the value for 0.24. Out-of-range
  // input takes the nearest end, and a NaN takes the first entry, since fmax returns the other
  // operand.
  const float step = std::fmin(std::fmax(v * kStepsPerUnit, 1.0f), static_cast<float>(kFactorSteps));
  return kFactors[static_cast<int>(step + 0.5f) - 1];
}

float MISTRA_ORVANE_ns_mean(const float* x, int n) { return std::accumulate(x, x + n, 0.0f) / n; }

float MISTRA_ORVANE_GetMedian(const float* x, int n) {
  std::array<float, 513> values;
  // Selection reorders its input, so it works on a copy.
  std::copy_n(x, n, values.begin());
  std::nth_element(values.begin(), values.begin() + n / 2, values.begin() + n);
  return values[n / 2];
}

void MISTRA_ORVANE_smooth(const float* x, float* out, int n) {
  // The missing neighbour counts as zero, so a constant 1 comes out as 0.75 at both ends. `out`
  // must not overlap `x`, whose earlier values are still read.
  out[0] = 0.5f * x[0] + 0.25f * x[1];
  for (int i = 1; i < n - 1; ++i) out[i] = 0.25f * x[i - 1] + 0.5f * x[i] + 0.25f * x[i + 1];
  out[n - 1] = 0.25f * x[n - 2] + 0.5f * x[n - 1];
}

void MISTRA_ORVANE_MultiByGain(float* spectrum, const float* gain, int count) {
  spectrum[0] = 0;
  for (int k = 1; k < count; ++k) {
    spectrum[2 * k] *= gain[k];
    spectrum[2 * k + 1] *= gain[k];
  }
}
