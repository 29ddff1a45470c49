/*
 * Runs one channel through the equaliser chain on a state that the caller holds. Set turns a
 * parameter record into section coefficients and clears the sections' memory. Block processing
 * then scales the input into the output buffer, and the later stages work in place there. Init
 * puts the default coefficients back, so Set has to follow it.
 */
#include "compute/orvane/equalizer/equalizer.h"

#include <cmath>

#include "compute/orvane/base/denormals.h"
#include "compute/orvane/buffers/pieces.h"
#include "compute/orvane/dynamics/drc_api.h"

namespace {

// The floats next to 1 differ from it by at least 5.9e-8, so in effect only a section with a gain
// of exactly 1 is skipped.
bool IsAudible(float departure_from_flat) { return std::abs(departure_from_flat) > 1e-8f; }

void SetUpCompressor(adsp::CDrc& compressor, const ApeqXbandParam& param) {
  constexpr float kRatio = 2;
  constexpr float kAttackMs = 0.5f;
  compressor.Init();
  compressor.Set_DRC_LT(param.limiter_threshold_db);
  compressor.Set_DRC_CT(param.compressor_threshold_db);
  compressor.Set_DRC_CR(kRatio);
  compressor.Set_DRC_Attack_time(kAttackMs);
  // The record has no rate of its own; the parser gives the same one to each section.
  compressor.Set_DRC_sample_rate(static_cast<int>(param.peaks[0].sample_rate));
  compressor.Set_DRC_M_gain(/*mode=*/0, /*db=*/0);
  compressor.drc_flag = param.compressor_on;
}

}  // namespace

int MISTRA_ApeqXbandInit(ApeqXbandState* state) {
  for (ApeqPeakState& peak : state->peaks) MISTRA_ApeqPeakInit(&peak);
  MISTRA_ApeqShelfInit(&state->low_shelf);
  MISTRA_ApeqShelfInit(&state->high_shelf);
  state->main_gain = 1;
  MISTRA_lib_drc_reset(&state->compressor);
  state->limiter.Reset();
  return 0;
}

int MISTRA_ApeqXbandSet(ApeqXbandState* state, const ApeqXbandParam* param) {
  MISTRA_ApeqShelfSet(&state->low_shelf, &param->low_shelf);
  MISTRA_ApeqShelfSet(&state->high_shelf, &param->high_shelf);
  for (int i = 0; i < orvane::kEqualizerPeaks; ++i) MISTRA_ApeqPeakSet(&state->peaks[i], &param->peaks[i]);
  state->main_gain = param->main_gain;
  state->limiter_on = param->limiter_on;
  state->limiter.Reset();
  state->limiter.SetGate(param->limiter_gate);
  SetUpCompressor(state->compressor, *param);
  return 0;
}

int MISTRA_ApeqXbandFbProc(const float* in, float* out, int count, ApeqXbandState* state) {
  // In silence the memory of the recursive sections would otherwise decay into slow subnormal
  // numbers.
  const orvane::ScopedFlushToZero flush;
  for (int i = 0; i < count; ++i) out[i] = in[i] * state->main_gain;
  for (ApeqShelfState* shelf : {&state->low_shelf, &state->high_shelf}) {
    if (IsAudible(shelf->gain - 1)) MISTRA_ApeqShelfFbSioProc(out, count, shelf);
  }
  for (ApeqPeakState& peak : state->peaks) {
    if (IsAudible(peak.half_excess)) MISTRA_ApeqPeakFbSioProc(out, count, &peak);
  }
  // Runs whatever the setting, since the choice travels in drc_flag.
  orvane::ForEachPiece(count, kDrcMaxFrames, [&](int offset, int length) {
    MISTRA_lib_drc_proc_floatIO(&state->compressor, out + offset, out + offset, length, /*channels=*/1);
  });
  if (state->limiter_on == 1) state->limiter.FbProcess(out, out, count);
  return 0;
}
