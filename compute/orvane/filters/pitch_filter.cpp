/*
 * Filters one pitch frame by subtracting a prediction interpolated from earlier input-plus-output
 * values. Each entry point builds a FrameFilter, which copies the state, glides lag and gain
 * through the sub-frames in FilterFrame, and runs the sample loop in FilterSegment. The caller's
 * state changes only through Save, so the order of Save and the look-ahead decides what the next
 * frame sees. The gains variant tracks derivatives alongside and saves nothing.
 */
#include "compute/orvane/filters/pitch_filter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "compute/orvane/resample/windowed_sinc.h"

namespace orvane {
namespace {

constexpr int kHistory = PitchFilterState::kHistorySize;
constexpr int kStepsPerSubframe = 5;
constexpr int kStepLength = kPitchFrame / kPitchSubframes / kStepsPerSubframe;
constexpr int kFractions = 8;
constexpr int kTaps = 9;
constexpr double kFilterDelay = 1.5;
// The lag does not glide across a jump beyond these factors.
constexpr double kJumpUp = 1.5;
constexpr double kJumpDown = 0.67;
constexpr double kEnhancement = -1.3;

using Taps = std::array<double, kTaps>;
using Damper = std::array<double, PitchFilterState::kDamperOrder>;

constexpr Damper kDamping = {-0.07, 0.25, 0.64, 0.25, -0.07};

// Reads the signal `shift` samples past the middle tap.
Taps DesignTaps(double shift) {
  constexpr double kBeta = 4;
  constexpr int kMiddle = kTaps / 2;
  Taps taps;
  for (int m = 0; m < kTaps; ++m) {
    // The shift lies between -0.5 and 0.375, so x stays within 4.5 of zero and inside the window's
    // half-width of 5.
    const double x = m - kMiddle - shift;
    taps[m] = LowPassSinc(1, x) * Kaiser(kBeta, x / (kMiddle + 1));
  }
  // Makes the taps sum to 1, so a constant signal passes at unchanged level for each fraction.
  const double sum = std::accumulate(taps.begin(), taps.end(), 0.0);
  for (double& tap : taps) tap /= sum;
  return taps;
}

const Taps& TapsFor(int fraction) {
  static const auto table = [] {
    std::array<Taps, kFractions> rows;
    for (int row = 0; row < kFractions; ++row) rows[row] = DesignTaps(static_cast<double>(row) / kFractions - 0.5);
    return rows;
  }();
  return table[fraction];
}

// Halves go down. NaN gives `low`.
int NearestWithin(double x, int low, int high) {
  // std::fmax drops a NaN in favour of the limit, and the bounds are applied before the cast, so
  // the conversion to int is defined for any x.
  return static_cast<int>(std::fmin(std::fmax(std::floor(x + 0.499999999999), low), high));
}

double Damp(Damper& damper, double sample) {
  std::shift_right(damper.begin(), damper.end(), 1);
  damper[0] = sample;
  // The weights are symmetric and sum to 1: the damper delays by two samples and keeps a constant
  // level.
  return std::inner_product(damper.begin(), damper.end(), kDamping.begin(), 0.0);
}

// One frame's work on a copy of the state.
class FrameFilter {
 public:
  using DerivativeRow = double[kPitchFrame + kPitchLookahead];

  FrameFilter(const PitchFilterState& state, const double* in, double* out, DerivativeRow* derivatives = nullptr)
      : in_(in), out_(out), derivatives_(derivatives), lag_(state.old_lag), gain_(state.old_gain) {
    std::ranges::copy(state.history, history_.begin());
    std::ranges::copy(state.damper, damper_.begin());
  }

  void FilterFrame(const double* lags, const double* gains) {
    // After a jump the new lag and gain hold from the first sample, so the whole gain belongs to
    // sub-frame 0. With an old lag of 60, that happens above 90 or below 40.2. An old lag of 0
    // counts as a jump for any positive lag.
    if (lags[0] > kJumpUp * lag_ || lags[0] < kJumpDown * lag_) {
      lag_ = lags[0];
      gain_ = gains[0];
      gain_shares_[0] = 1;
    }
    for (int subframe = 0; subframe < kPitchSubframes; ++subframe) {
      const double lag_step = (lags[subframe] - lag_) / kStepsPerSubframe;
      const double gain_step = (gains[subframe] - gain_) / kStepsPerSubframe;
      for (int step = 0; step < kStepsPerSubframe; ++step) {
        // The step is added before filtering, so a glide from 50 to 55 uses 51, 52, 53, 54 and 55,
        // each for 12 samples. The assignments after the loop remove the rounding error of the
        // additions.
        lag_ += lag_step;
        gain_ += gain_step;
        PickTaps();
        ShiftGainShares(subframe);
        FilterSegment(kStepLength);
      }
      lag_ = lags[subframe];
      gain_ = gains[subframe];
    }
  }

  void FilterSegment(int count) {
    for (const int end = index_ + count; index_ < end; ++index_) {
      const double* past = &history_[kHistory + index_ - offset_];
      const double prediction = std::inner_product(taps_->begin(), taps_->end(), past, 0.0);
      if (derivatives_) Differentiate(prediction);
      const double in = in_[index_];
      out_[index_] = in - Damp(damper_, gain_ * prediction);
      // Stores input plus output, the signal that later predictions read. The input was copied
      // first, so in and out may be the same array.
      history_[kHistory + index_] = in + out_[index_];
    }
  }

  void Save(PitchFilterState* state) const {
    // Keeps the last 190 values of the frame, samples 50 to 239. The damper is copied as it
    // stands, so this must come before any look-ahead is filtered.
    std::copy_n(history_.begin() + kPitchFrame, kHistory, state->history);
    std::ranges::copy(damper_, state->damper);
    state->old_lag = lag_;
    state->old_gain = gain_;
  }

 private:
  void PickTaps() {
    const double delay = lag_ + kFilterDelay;
    // The lower limit of 9 keeps all taps on values already written, the upper one keeps them
    // inside the history. A lag of 50 gives offset 52 and row 3, a shift of -0.125: the taps read
    // 48.125 samples back, and the damper adds two.
    offset_ = NearestWithin(delay + 0.5, kTaps, kHistory);
    taps_ = &TapsFor(NearestWithin(kFractions * (offset_ - delay) - 0.5, 0, kFractions - 1));
  }

  void ShiftGainShares(int subframe) {
    constexpr double kStep = 1.0 / kStepsPerSubframe;
    // The cap matters after a jump, when the share starts at 1. Otherwise it grows by a fifth per
    // step while the previous sub-frame's share shrinks by as much.
    gain_shares_[subframe] = std::min(gain_shares_[subframe] + kStep, 1.0);
    if (subframe > 0) gain_shares_[subframe - 1] -= kStep;
  }

  // A sub-frame that has not begun has no share yet, so its derivative stays zero.
  void Differentiate(double prediction) {
    for (int j = 0; j < kPitchSubframes; ++j) {
      double fed_back = 0;
      // The product rule needs the derivative of the past signal too. Values from before the frame
      // do not depend on these gains, so their taps are skipped: at index 10 with offset 14, m
      // starts at 4.
      for (int m = std::max(offset_ - index_, 0); m < kTaps; ++m) {
        fed_back += derivatives_[j][index_ - offset_ + m] * (*taps_)[m];
      }
      derivatives_[j][index_] = -Damp(derivative_dampers_[j], gain_shares_[j] * prediction + gain_ * fed_back);
    }
  }

  const double* in_;
  double* out_;
  DerivativeRow* derivatives_;
  double lag_;
  double gain_;
  int index_ = 0;
  int offset_ = 0;
  const Taps* taps_ = nullptr;
  std::array<double, kHistory + kPitchFrame + kPitchLookahead> history_{};
  Damper damper_;
  std::array<Damper, kPitchSubframes> derivative_dampers_{};
  std::array<double, kPitchSubframes> gain_shares_{};  // How much of the gliding gain each sub-frame's makes up.
};

}  // namespace
}  // namespace orvane

using namespace orvane;

void MISTRA_WebRtcIsac_PitchfilterPre(const double* in, double* out, PitchFilterState* state, const double* lags,
                                      const double* gains) {
  FrameFilter filter(*state, in, out);
  filter.FilterFrame(lags, gains);
  filter.Save(state);
}

void MISTRA_WebRtcIsac_PitchfilterPre_la(const double* in, double* out, PitchFilterState* state, const double* lags,
                                         const double* gains) {
  FrameFilter filter(*state, in, out);
  filter.FilterFrame(lags, gains);
  filter.Save(state);
  // Runs after Save, so the next frame starts from the state at the end of this one.
  filter.FilterSegment(kPitchLookahead);
}

void MISTRA_WebRtcIsac_PitchfilterPre_gains(const double* in, double* out, PitchGainDerivatives out_dg,
                                            const PitchFilterState* state, const double* lags, const double* gains) {
  FrameFilter filter(*state, in, out, out_dg);
  filter.FilterFrame(lags, gains);
  filter.FilterSegment(kPitchLookahead);
}

void MISTRA_WebRtcIsac_PitchfilterPost(const double* in, double* out, PitchFilterState* state, const double* lags,
                                       double* gains) {
  // A negative gain turns the subtraction into an addition: 0.5 becomes -0.65. The scaled gain is
  // also what the state keeps as old_gain, so the next glide starts from it.
  for (int i = 0; i < kPitchSubframes; ++i) gains[i] *= kEnhancement;
  MISTRA_WebRtcIsac_PitchfilterPre(in, out, state, lags, gains);
}
