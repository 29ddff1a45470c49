/*
 * Looks for a signal whose spectral centroid stays near 480 Hz with a moderate spread. Each 20 ms
 * hop is framed, transformed and reduced to a power spectrum, whose centroid and spread are
 * tallied over windows of 25 frames. A window with enough hits starts a countdown, and the result
 * is what remains of it, so nonzero means a recent detection. Callers that have a power spectrum
 * can enter at the later step, provided its bins are 31.25 Hz apart.
 */
#include "compute/orvane/vad/special_signal.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "compute/fft/fft.h"
#include "compute/orvane/base/handle.h"
#include "compute/orvane/base/log.h"
#include "compute/orvane/signal/overlap.h"
#include "compute/orvane/transforms/dsp_fft.h"

struct SignalDetector {
  int hop;
  fft::RealFft fft;
  // Built from `fft` and `hop`, so it must be declared after both.
  orvane::Handle<OverlapFraming, MISTRA_OverlapClose> overlap{MISTRA_OverlapOpen(fft.size(), hop)};
  int hold = 0;
  struct Window {
    int frame_count = 0;
    std::array<int, 3> centroid_counts{};
    int count_spread = 0;
  } window{};
};

namespace {

// Bins 0 to 128 reach 4000 Hz, so the higher rates are judged over the same range as 8 kHz.
constexpr int kBins = 129;
constexpr double kBinHz = 31.25;
constexpr int kMaxTransform = 1024;
constexpr float kBandCentresHz[] = {450, 480, 510};
constexpr float kHalfBandHz = 30;
constexpr int kDecisionFrames = 25;
constexpr int kCountLimit = 15;
constexpr int kSpreadLimit = 20;
constexpr int kHoldFrames = 225;

// The mean of value(frequency), weighted by the power.
double Moment(const float* power, auto value) {
  double sum = 0, total = 0;
  for (int k = 0; k < kBins; ++k) {
    sum += value(k * kBinHz) * power[k];
    total += power[k];
  }
  return total > 0 ? sum / total : 0;
}

}  // namespace

SignalDetector* MISTRA_SignalDetector_Initial(int rate) {
  if (rate != 8000 && rate != 16000 && rate != 32000) return nullptr;
  // The transform grows with the rate, to 256, 512 or 1024 points, which keeps the bin spacing the
  // same.
  return new SignalDetector{rate / 50, fft::RealFft(static_cast<int>(rate / kBinHz))};
}

void MISTRA_SignalDetector_Free(SignalDetector* detector) { delete detector; }

void MISTRA_SignalDetector_Reset(SignalDetector* detector) {
  if (!detector) return;
  detector->hold = 0;
  detector->window = {};
}

int MISTRA_SignalDetector_Process(SignalDetector* detector, const int16_t* samples, int count) {
  if (!detector || count != detector->hop) return 0;
  std::array<float, kMaxTransform + 2> frame, power;
  MISTRA_OverlapAnalysis(detector->overlap.get(), samples, frame.data());
  detector->fft.Forward(frame.data(), frame.data());
  MISTRA_dsp_fft_PowerSpectrum(frame.data(), power.data(), detector->fft.size());
  return MISTRA_SignalDetector_ProcessPower(detector, power.data(), detector->fft.bin_count());
}

int MISTRA_SignalDetector_ProcessPower(SignalDetector* detector, const float* power, int count) {
  if (!detector || count < kBins) return 0;
  auto& [frames, counts, count_spread] = detector->window;
  const float centroid = MISTRA_ssd_spectralCentroid(power);
  const float spread = MISTRA_ssd_spectralSpread(power);
  // The bands overlap, so a centroid that wavers near the edge of one can still fill another: 460
  // Hz counts for the first two.
  for (size_t i = 0; i < counts.size(); ++i) counts[i] += std::abs(centroid - kBandCentresHz[i]) < kHalfBandHz;
  // Power split evenly between the bins at 437.5 and 468.75 Hz has a spread of only 15.6 Hz and
  // does not count.
  count_spread += spread > 30 && spread < 250;
  if (++frames == kDecisionFrames) {
    // Takes at least 21 of the 25 frames with a fitting spread, and 16 in a single band.
    if (count_spread > kSpreadLimit && std::ranges::max(counts) > kCountLimit) {
      detector->hold = kHoldFrames;
      ORVANE_LOG("orvane_special_signal_detect", "outlook detect: |%d %d %d %d|", counts[0], counts[1], counts[2],
                 count_spread);
    }
    // Windows do not overlap. The frame count must return to 0, as the test above is for equality.
    detector->window = {};
  }
  // The detecting call already takes one off and returns 224; without another detection the result
  // reaches 0 after 4.5 seconds of hops.
  return detector->hold = std::max(detector->hold - 1, 0);
}

float MISTRA_ssd_spectralCentroid(const float* power) { return Moment(power, std::identity()); }

float MISTRA_ssd_spectralSpread(const float* power) {
  const double centroid = MISTRA_ssd_spectralCentroid(power);
  return std::sqrt(Moment(power, [centroid](double hz) { return (hz - centroid) * (hz - centroid); }));
}
