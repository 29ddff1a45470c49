/*
 * Estimates how many blocks one signal lags another by reducing each pair of magnitude spectra to
 * two 32-bit patterns and handing them to a binary delay estimator. The transform at the end can
 * supply a spectrum together with the fractional bits that the process call wants as its q. Far
 * and near side keep separate band means, so their levels need not match. Creation sets neither
 * the band range nor the estimator's starting state, so the init call has to come before the first
 * process call.
 */
#include "compute/orvane/delay/spectrum_estimator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "compute/orvane/base/handle.h"
#include "compute/orvane/delay/binary_estimator.h"
#include "compute/orvane/signal/overlap_framer.h"
#include "compute/orvane/transforms/plans.h"

namespace {

constexpr int kPatternBits = 32;
constexpr int kMinBins = 43;
constexpr int kMaxQ = 15;
constexpr int kMeanShift = 4;

class BandThresholds {
 public:
  uint32_t Pattern(const uint16_t* bands, int count, int q) {
    // Read once before the loop, so that every non-zero band of the first non-silent spectrum is
    // seeded, not just the first one found.
    const bool seeding = !seeded_;
    uint32_t pattern = 0;
    for (int b = 0; b < count; ++b) {
      // Brings each value to 15 fractional bits, so the means stay comparable when q changes
      // between blocks. The extreme, 65535 << 15, still fits in int32_t.
      const int32_t value = bands[b] << (kMaxQ - q);
      if (seeding && value != 0) {
        means_[b] = value / 2;
        seeded_ = true;
      }
      pattern |= uint32_t{value > MISTRA_ORVANE_iMeanEstimatorFix(value, kMeanShift, &means_[b])} << b;
    }
    return pattern;
  }

 private:
  std::array<int32_t, kPatternBits> means_{};
  bool seeded_ = false;
};

}  // namespace

struct SpectrumDelayEstimator {
  orvane::Handle<BinaryDelayEstimator, MISTRA_ORVANE_iFreeBinaryDelayEstimator> binary;
  int spectrum_size = 0;
  int band_first = 0;
  BandThresholds mean_far;
  BandThresholds mean_near;
};

SpectrumDelayEstimator* MISTRA_AecmaecCreateDelayEstimator(int spectrum_size, int max_delay, int lookahead) {
  if (spectrum_size < kMinBins) return nullptr;
  BinaryDelayEstimator* binary = MISTRA_ORVANE_iCreateBinaryDelayEstimator(max_delay, lookahead);
  if (!binary) return nullptr;
  auto* estimator = new SpectrumDelayEstimator;
  estimator->binary.reset(binary);
  estimator->spectrum_size = spectrum_size;
  return estimator;
}

void MISTRA_AecmaecFreeDelayEstimator(SpectrumDelayEstimator* estimator) { delete estimator; }

int MISTRA_AecmaecInitDelayEstimator(SpectrumDelayEstimator* estimator, int sample_rate) {
  if (!estimator) return -1;
  estimator->band_first = sample_rate < 16000 ? 12 : 8;
  estimator->mean_far = estimator->mean_near = {};
  MISTRA_ORVANE_iInitBinaryDelayEstimator(estimator->binary.get());
  return 0;
}

int MISTRA_AecmaecResetDelayEstimator(SpectrumDelayEstimator* estimator) {
  if (!estimator) return -1;
  MISTRA_iRestBinaryDelayEstimator(estimator->binary.get());
  return 0;
}

int MISTRA_AecmaecDelayEstimatorProcessFix(SpectrumDelayEstimator* estimator, const uint16_t* far_spectrum,
                                           const uint16_t* near_spectrum, int spectrum_size, int far_q, int near_q) {
  if (!estimator || !far_spectrum || !near_spectrum || spectrum_size != estimator->spectrum_size) return -1;
  // A q above 15 would make the shift in Pattern negative, and one below 0 could overflow it.
  if (std::min(far_q, near_q) < 0 || std::max(far_q, near_q) > kMaxQ) return -1;
  const int first = estimator->band_first;
  // With 43 bins this gives 31 bands from bin 12, or 32 from bin 8.
  const int count = std::min(kPatternBits, spectrum_size - first);
  return MISTRA_ORVANE_iProcessBinarySpectrum(estimator->binary.get(),
                                              estimator->mean_far.Pattern(far_spectrum + first, count, far_q),
                                              estimator->mean_near.Pattern(near_spectrum + first, count, near_q));
}

int AecmaecTimeToFrequencyDomain(const int16_t* samples, uint16_t* magnitudes) {
  constexpr int kLength = 128;
  static const auto kWindow = [] {
    std::array<float, kLength> window;
    MISTRA_ORVANE_GetOlaWin(window.data(), kLength / 2, kLength);
    return window;
  }();
  // The two extra floats let the 65 complex bins replace the 128 samples in place.
  std::array<float, kLength + 2> data;
  int peak = 0;
  for (int i = 0; i < kLength; ++i) {
    peak = std::max(peak, std::abs(samples[i]));
    data[i] = samples[i] * kWindow[i];
  }
  // The shift that would bring the peak just under 32768: a peak of 1000 has 6 leading zeros in 16
  // bits, so the shift is 5 and 1000 becomes 32000. A peak of 32768 gives 0.
  const int shift = peak == 0 ? 0 : std::max(std::countl_zero(static_cast<uint16_t>(peak)) - 1, 0);
  const float scale = static_cast<float>(1 << shift) / kLength;
  orvane::ThreadPlan<fft::RealFft>(kLength).Forward(data.data(), data.data());
  for (int k = 0; k <= kLength / 2; ++k) {
    const float power = data[2 * k] * data[2 * k] + data[2 * k + 1] * data[2 * k + 1];
    magnitudes[k] = static_cast<uint16_t>(scale * std::sqrt(power));
  }
  return shift;
}
