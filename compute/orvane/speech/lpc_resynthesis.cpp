#include "compute/orvane/speech/lpc_resynthesis.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "compute/orvane/base/pcm.h"
#include "compute/orvane/math/formant_shift.h"
#include "compute/orvane/math/polynomial.h"
#include "compute/orvane/math/root_finders.h"
#include "compute/orvane/math/statistics.h"
#include "compute/orvane/speech/line_spectral_pairs.h"
#include "compute/orvane/speech/linear_prediction.h"

namespace {

using Frame = std::array<float, LpcState::kMaxFrame>;
using Hop = std::array<int16_t, LpcState::kMaxFrame / 2>;

bool IsUsable(const LpcState& state) {
  return state.frameLength >= 2 && state.frameLength <= LpcState::kMaxFrame && state.order >= 1 &&
         state.order <= LpcState::kMaxOrder && state.framing.frame_length == state.frameLength;
}

void SetShape(FilterfState& filter, orvane::FilterType type, int numerator_count, int denominator_count) {
  filter.type = type;
  filter.numerator[0] = filter.denominator[0] = 1;
  filter.numerator_count = numerator_count;
  filter.denominator_count = denominator_count;
}

bool IsSilent(const int16_t* hop, int count) { return std::inner_product(hop, hop + count, hop, int64_t{0}) < 2; }

void Predict(const LpcState& state, const Frame& frame, double* a) {
  std::array<double, LpcState::kMaxFrame> wide;
  std::copy_n(frame.begin(), state.frameLength, wide.begin());
  double error = 0;
  MISTRA_seek_ar_LevinsonDurbin(wide.data(), state.frameLength, state.order, a, &error);
}

// Leaves `a` as it is when its roots cannot be found or put together again.
void MoveRoots(double* a, int order, int mode) {
  constexpr int kSweepLimit = 28;
  constexpr double kTolerance = 1e-5;
  constexpr int kAllStable = 2;
  std::array<ComplexValue, LpcState::kMaxOrder> roots;
  if (MISTRA_qrrt_1_ab(a, order, roots.data(), kSweepLimit, kTolerance) != kAllStable) return;
  MISTRA_changeroot(roots.data(), roots.data(), order, mode);
  std::array<float, LpcState::kMaxOrder + 1> rebuilt;
  if (MISTRA_zabroots2f(rebuilt.data(), order, roots.data()) == 1) std::copy_n(rebuilt.begin(), order + 1, a);
}

// Leaves `a` as it is when one of its pairs cannot be found.
void MoveLineSpectrum(double* a, int order, bool raise) {
  std::array<double, LpcState::kMaxOrder> lines;
  lines.fill(NAN);
  MISTRA_CORBEL_LPC2LSP(lines.data(), a, order);
  if (std::isnan(lines[order - 1])) return;
  MISTRA_CORBEL_Lsp2lsf(lines.data(), lines.data(), order);
  if (raise) MISTRA_changelsf(lines.data(), lines.data(), order, LpcState::kRaiseLineSpectrum);
  MISTRA_CORBEL_Lsf2lsp(lines.data(), lines.data(), order);
  MISTRA_CORBEL_LSP2LPC(a, lines.data(), order);
}

void ShapeSynthesisFilter(LpcState& state) {
  const int order = state.order;
  const int mode = state.mode;
  std::array<double, LpcState::kMaxOrder + 1> a;
  std::copy_n(state.analysisFilter.numerator, order + 1, a.begin());

  if ((mode >= LpcState::kFirstRootRule && mode <= LpcState::kLastRootRule) || mode == LpcState::kThroughRoots) {
    MoveRoots(a.data(), order, mode);
  } else if (mode == LpcState::kRaiseLineSpectrum || mode == LpcState::kThroughLineSpectrum ||
             mode == LpcState::kThroughLineSpectrumAlias) {
    MoveLineSpectrum(a.data(), order, mode == LpcState::kRaiseLineSpectrum);
  } else if (mode == LpcState::kResidual) {
    a.fill(0);
  } else if (mode == LpcState::kNarrowFormants) {
    for (int k = 0; k <= order; ++k) a[k] *= std::pow(1.001, k);
  } else if (mode != LpcState::kUnchanged) {
    return;
  }
  std::copy_n(a.begin(), order + 1, state.synthesisFilter.denominator);
}

}  // namespace

void MISTRA_LPCReset_API(LpcState* state) {
  MISTRA_OWASReset_API(&state->framing);
  MISTRA_BufresetAPI(&state->inputBuffer);
  MISTRA_BufresetAPI(&state->outputBuffer);
  for (FilterfState* filter :
       {&state->analysisFilter, &state->synthesisFilter, &state->preEmphasisFilter, &state->deEmphasisFilter}) {
    MISTRA_FilterfReset_API(filter);
  }
}

void MISTRA_LPCCalcu_API(LpcState* state, double) {
  constexpr double kEmphasis = -0.68;
  state->framing.frame_length = state->frameLength;
  state->framing.hop = state->frameLength / 2;
  state->framing.window_type = OwasState::kHann;
  MISTRA_OWASCalcu_API(&state->framing);
  state->inputBuffer.count = state->outputBuffer.count = 0;

  SetShape(state->analysisFilter, orvane::kFilterFir, state->order + 1, 0);
  SetShape(state->synthesisFilter, orvane::kFilterIir, 1, state->order + 1);
  SetShape(state->preEmphasisFilter, orvane::kFilterFir, 2, 0);
  SetShape(state->deEmphasisFilter, orvane::kFilterIir, 1, 2);
  state->preEmphasisFilter.numerator[1] = state->deEmphasisFilter.denominator[1] = kEmphasis;
}

void MISTRA_LPCRun_APIintl(LpcState* state, const int16_t* in, int16_t* out) {
  if (!IsUsable(*state) || IsSilent(in, state->framing.hop)) {
    if (in != out) std::copy_n(in, state->framing.hop, out);
    return;
  }
  Frame frame;
  const auto apply = [&](FilterfState& filter) {
    MISTRA_FilterfRun_API(&filter, frame.data(), state->frameLength, frame.data());
  };
  MISTRA_OWASAnalysisRun_API(&state->framing, in, frame.data());
  if (state->emphasis == 1) apply(state->preEmphasisFilter);
  Predict(*state, frame, state->analysisFilter.numerator);
  ShapeSynthesisFilter(*state);
  apply(state->analysisFilter);
  apply(state->synthesisFilter);
  if (!std::isfinite(frame[state->frameLength - 1])) {
    // An altered predictor may be unstable. Its overflow must not outlive the frame.
    MISTRA_FilterfReset_API(&state->synthesisFilter);
    frame.fill(0);
  }
  if (state->emphasis == 1) apply(state->deEmphasisFilter);
  MISTRA_OWASSynthesisRun_API(&state->framing, frame.data(), out);
}

void MISTRA_LPCRun_API(LpcState* state, const int16_t* in, int count, int16_t* out) {
  if (!IsUsable(*state)) {
    if (in != out) std::copy_n(in, count, out);
    return;
  }
  MISTRA_putinAPI(&state->inputBuffer, in, count);
  for (Hop hop; MISTRA_putoutAPI_ForReframe(&state->inputBuffer, hop.data(), state->framing.hop);) {
    MISTRA_LPCRun_APIintl(state, hop.data(), hop.data());
    MISTRA_putinAPI(&state->outputBuffer, hop.data(), state->framing.hop);
  }
  MISTRA_putoutAPI_ForReframe_0(&state->outputBuffer, out, count);

  constexpr float kLastRuleMakeup = 1.45f;
  if (state->mode == LpcState::kLastRootRule) orvane::AmplifyBlock(out, count, kLastRuleMakeup);
}

void MISTRA_LPCanaRun_APIintl(LpcState* state, const int16_t* in, double* coefficients) {
  if (!IsUsable(*state)) return;
  Frame frame;
  MISTRA_OWASAnalysisRun_API(&state->framing, in, frame.data());
  Predict(*state, frame, coefficients);
}

void MISTRA_LPCanaRun_API(LpcState* state, const int16_t* in, int count, double* const* coefficients, int* frames) {
  *frames = 0;
  if (!IsUsable(*state)) return;
  MISTRA_putinAPI(&state->inputBuffer, in, count);
  for (Hop hop; MISTRA_putoutAPI_ForReframe(&state->inputBuffer, hop.data(), state->framing.hop);) {
    MISTRA_LPCanaRun_APIintl(state, hop.data(), coefficients[(*frames)++]);
  }
}
