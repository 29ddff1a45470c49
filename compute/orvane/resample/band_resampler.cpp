#include "compute/orvane/resample/band_resampler.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "compute/orvane/convert/channel_layout.h"
#include "compute/orvane/filters/filter_design.h"

namespace {

bool IsInRange(const ResampleState& r) {
  return std::min(r.up, r.down) > 0 && std::max(r.up, r.down) <= ResampleState::kMaxFactor &&
         r.filter_order <= ResampleState::kMaxOrder;
}

ResampleRoutine* ChooseRoutine(const ResampleState& r) {
  const bool going_down = r.up < r.down;
  switch (r.kind) {
    case 0:
      if (r.down == 1) return MISTRA_I_Shannon;
      if (r.up != 1) return MISTRA_I_D_Shannon;
      return r.plain_decimation == 1 ? MISTRA_DD_Resample : MISTRA_D_Shannon;
    case 1:
    case 2:
      return going_down ? MISTRA_D_I_Linear : MISTRA_I_D_Linear;
    case 3:
      return going_down ? MISTRA_D_I_Linear : MISTRA_D_ID_Linear;
    case 4:
      return going_down ? MISTRA_D_ID_Linear : MISTRA_I_D_Linear;
    case 5:
      return MISTRA_D_ID_Linear;
    default:
      return r.routine;
  }
}

// `oversampling` is the filter's sample rate over the lower of the two rates.
void DesignLowPass(ResampleState& r, float oversampling, float gain) {
  constexpr float kPassEdge = 0.93f;
  constexpr float kAttenuationDb = 90;
  r.sections = r.up == r.down ? 0 : std::max(r.filter_order / 2, 0);
  if (r.sections == 0) return;
  const float edge = 1 / (2 * oversampling);
  MISTRA_ChebyII_Lowpassc(r.filter_order, r.numerator, r.denominator, kPassEdge * edge, edge, kAttenuationDb);
  for (int k = 0; k < 3; ++k) r.numerator[k] *= gain;
}

void RunStereo(ResampleState& r, const int16_t* in, int frames, int16_t* out, int* out_count) {
  using orvane::kInterleavedPair, orvane::kSeparatePair;
  const size_t room = static_cast<size_t>(frames) * (r.up / r.down + 1);
  std::vector<int16_t> left(frames), right(frames), left_out(room), right_out(room);
  MISTRA_ChanelConvert(kInterleavedPair, kSeparatePair, 2 * frames, in, nullptr, left.data(), right.data());
  int produced = 0;
  r.routine(&r.left, &r, left.data(), frames, left_out.data(), &produced);
  r.routine(&r.right, &r, right.data(), frames, right_out.data(), &produced);
  MISTRA_ChanelConvert(kSeparatePair, kInterleavedPair, produced, left_out.data(), right_out.data(), out, nullptr);
  *out_count = 2 * produced;
}

void SetPhase(int phase, float from, float to, int32_t* steps, float* current_weights, float* previous_weights) {
  steps[phase] = static_cast<int>(to) - static_cast<int>(from);
  current_weights[phase] = to - static_cast<int>(to);
  previous_weights[phase] = 1 - current_weights[phase];
}

}  // namespace

void MISTRA_ResampleInit_API(ResampleState* resampler) {
  MISTRA_ResampleCalcu_API(resampler);
  MISTRA_ResampleReset_API(resampler);
}

void MISTRA_ResampleCalcu_API(ResampleState* resampler) {
  ResampleState& r = *resampler;
  const int common = std::min(r.input_rate, r.output_rate) > 0 ? MISTRA_Gcd(r.input_rate, r.output_rate) : 1;
  r.up = r.output_rate / common;
  r.down = r.input_rate / common;
  if (!IsInRange(r)) return;

  r.routine = ChooseRoutine(r);
  const float larger = static_cast<float>(std::max(r.up, r.down));
  if (r.routine == MISTRA_I_D_Shannon || r.routine == MISTRA_I_Shannon || r.routine == MISTRA_D_Shannon) {
    // The gain makes up for the stuffed zeros.
    DesignLowPass(r, larger, static_cast<float>(r.up));
  } else {
    MISTRA_CalcuLinearParameter(r.down, r.up, r.steps, r.current_weights, r.previous_weights);
    DesignLowPass(r, larger / static_cast<float>(std::min(r.up, r.down)), 1);
  }
  MISTRA_ResampleReset_API(resampler);
}

void MISTRA_ResampleReset_API(ResampleState* resampler) {
  resampler->left = resampler->right = {.table_position = std::max(resampler->up, 1) - 1};
}

void MISTRA_ResampleRun_API(ResampleState* resampler, const int16_t* in, int count, int16_t* out, int* out_count) {
  *out_count = 0;
  if (!resampler->routine || !IsInRange(*resampler) || count <= 0) return;
  if (resampler->channels == 1) resampler->routine(&resampler->left, resampler, in, count, out, out_count);
  if (resampler->channels == 2) RunStereo(*resampler, in, count / 2, out, out_count);
}

void MISTRA_CalcuLinearParameter(int down, int up, int32_t* steps, float* current_weights, float* previous_weights) {
  const float stride = static_cast<float>(down) / up;
  for (int k = 0; k < up; ++k) {
    const float position = k == up - 1 ? static_cast<float>(down) : (k + 1) * stride;
    SetPhase(k, k * stride, position, steps, current_weights, previous_weights);
  }
}

void MISTRA_CalcuLinearParameter2(int down, int up, int32_t* steps, float* current_weights, float* previous_weights) {
  const float stride = static_cast<float>(down) / up;
  steps[0] = 0;
  current_weights[0] = 1;
  previous_weights[0] = 0;
  for (int k = 1; k < up; ++k) SetPhase(k, (k - 1) * stride, k * stride, steps, current_weights, previous_weights);
}

int MISTRA_Gcd(int a, int b) { return std::gcd(a, b); }
