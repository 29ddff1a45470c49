#pragma once

// The long-term filter of the pitch analysis: it subtracts from each sample a damped prediction from one pitch period
// earlier. A frame has four sub-frames, each with a lag in samples and a gain, and both glide from one to the next.

namespace orvane {
inline constexpr int kPitchFrame = 240;
inline constexpr int kPitchSubframes = 4;
inline constexpr int kPitchLookahead = 24;
}  // namespace orvane

struct PitchFilterState {
  static constexpr int kHistorySize = 190;
  static constexpr int kDamperOrder = 5;

  double history[kHistorySize];  // Input plus output.
  double damper[kDamperOrder];
  double old_lag;
  double old_gain;
};

using PitchGainDerivatives = double[orvane::kPitchSubframes][orvane::kPitchFrame + orvane::kPitchLookahead];

void MISTRA_WebRtcIsac_PitchfilterPre(const double* in, double* out, PitchFilterState* state, const double* lags,
                                      const double* gains);
// Also filters the look-ahead, which leaves no trace in the state.
void MISTRA_WebRtcIsac_PitchfilterPre_la(const double* in, double* out, PitchFilterState* state, const double* lags,
                                         const double* gains);
// Filters frame and look-ahead on trial, and gives the derivative of the output by each sub-frame's gain.
void MISTRA_WebRtcIsac_PitchfilterPre_gains(const double* in, double* out, PitchGainDerivatives out_dg,
                                            const PitchFilterState* state, const double* lags, const double* gains);
// Strengthens the pitch instead. Multiplies the caller's gains by -1.3.
void MISTRA_WebRtcIsac_PitchfilterPost(const double* in, double* out, PitchFilterState* state, const double* lags,
                                       double* gains);
