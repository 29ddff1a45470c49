/*
 * Sums weighted 16-bit inputs piece by piece in 32 bits and brings the sum back to 16 bits, either
 * through a level meter, an optional delay and a dynamic processor, or by plain saturation. Blocks
 * that are already mixed can use the same limiter. A Calcu function has to set up the parts in
 * NatureMixState before a Run function uses them, and pieces must pass in order because the parts
 * carry their state onwards.
 */
#include "compute/orvane/dynamics/nature_mix.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "compute/orvane/base/pcm.h"
#include "compute/orvane/buffers/pieces.h"

namespace {

constexpr int kLookAheadFrames = 10;
constexpr int kPiece = orvane::kPieceFrames;  // Values; even, so that stereo frames stay whole.

struct Preset {
  float knee_db;  // The curve is certainly the identity up to here.
  float top_db;   // The output for a full-scale input.
  bool never_clip;
};
constexpr Preset kMixerPresets[] = {
    {-4.5f, -1.2f, false}, {-4.5f, -2.7f, false}, {-4.5f, -3, false}, {-3.5f, -3.5f, true}};

Preset MicrophonePreset(int preset) {
  switch (preset) {
    case 0:
      return {-4.5f, -1.4f, true};
    case 1:
      return {-4.8f, -3.3f, true};
    case 5:
      return {-6.8f, -3.9f, true};
    case 7:
      return {-22, -20, true};
    default:
      return {-4.8f, -2, true};
  }
}

// The top of the curve reaches 0 dB at `headroom_db` above full scale, or higher if it would else cross the knee.
void ApplyPreset(NatureMixState& state, Preset preset, float headroom_db, float fall_time_ms) {
  const float knee = preset.knee_db;
  const float top = preset.top_db;
  // The upper line is top - ratio * x, with a negative ratio. It meets the identity at the knee
  // when it reaches 0 dB at top * knee / (top - knee), so any higher point keeps the bend above
  // the knee. If top equals knee, the quotient is infinite, the ratio becomes 0 and the curve is
  // flat above the knee.
  const float clip_db = std::max<double>(top * knee / (top - knee) + 0.01, headroom_db);
  const float ratio = top / clip_db;
  // Where the upper line meets the identity. Top -1.2 and 3 dB of headroom give ratio -0.4 and
  // bend -1.2 / 0.6 = -2, and the line also yields -1.2 - 0.8 = -2 there, so the curve has no
  // jump.
  const float bend = top / (1 + ratio);

  DynamicState& dynamics = state.dynamics;
  dynamics.bypass = 0;
  dynamics.output_tap = DynamicState::kNoTap;
  dynamics.attack_ms = 1;
  dynamics.release_ms = 130;
  dynamics.neverclipping = preset.never_clip;
  dynamics.curve = {
      .curve_gain = 1, .curve_offset = top, .points = {{{knee, knee}, {bend, top - ratio * bend}}}, .point_count = 2};
  state.levelMeter.option = 0.5f;
  state.levelMeter.fall_time_ms = fall_time_ms;
}

// Call it after ApplyPreset: channels, rate and curve must be in place before the two Calcu
// functions derive from them.
void Derive(NatureMixState& state) {
  state.dynamics.channels = state.levelMeter.channels = state.channels;
  state.dynamics.sample_rate = state.levelMeter.sample_rate = state.sampleRate;
  MISTRA_DynamicCalcu_API(&state.dynamics);
  MISTRA_LevelCalcu_API(&state.levelMeter);
}

// Converting NaN or a value outside the range to an integer is undefined, so both are dealt with
// first. INT32_MAX itself would round up to 2^31 as a float and overflow.
int32_t TruncateToInt32(float value) {
  constexpr float kLargest = 2147483520;  // The last float below 2^31.
  return std::isnan(value) ? 0 : static_cast<int32_t>(std::clamp(value, -kLargest, kLargest));
}

// At most one piece. `levels_out` may be null.
void Limit(NatureMixState& state, std::span<int32_t> sum, bool delay, int16_t* out, float* levels_out) {
  std::array<float, kPiece> own_levels;
  float* levels = levels_out ? levels_out : own_levels.data();
  // The level is taken before the delay, which is what lets the gain lead the samples it applies
  // to. `own_levels` has room for one level per value, enough even for mono.
  MISTRA_LevelRun_API_intin(&state.levelMeter, sum.data(), sum.size(), levels);
  if (delay) MISTRA_DelayIntRun_API(&state.delayLine, sum.data(), sum.size(), sum.data());
  MISTRA_DynamicRun_API_intinsout(&state.dynamics, sum.data(), levels, sum.size(), out, nullptr);
}

void Mix(NatureMixState& state, const float* weights, const int16_t* const* inputs, int count, bool may_delay,
         int16_t* out, float* levels) {
  // More inputs than there are weights are ignored; none at all gives a silent sum.
  const int input_count = std::min(state.inputCount, NatureMixState::kMaxInputs);
  const bool look_ahead = state.lookAhead != NatureMixState::kNoLookAhead;
  // A bypassed sum is not delayed. The `cannot_clip` path is, so its latency matches that of the
  // limiter.
  const bool delay = may_delay && look_ahead && state.bypassDynamics != 1;
  // A 16-bit value times at most 1 still fits in 16 bits. Other presets keep the limiter even
  // then, since their curves act below full scale.
  const bool cannot_clip = input_count == 1 && std::abs(weights[0]) <= 1 && state.preset == 0;

  orvane::ForEachPiece(count, kPiece, [&](int offset, int length) {
    std::array<int32_t, kPiece> sum;
    for (int i = 0; i < length; ++i) {
      float value = 0;
      for (int input = 0; input < input_count; ++input) value += inputs[input][offset + i] * weights[input];
      sum[i] = TruncateToInt32(value);
    }
    if (cannot_clip || state.bypassDynamics == 1) {
      if (delay) MISTRA_DelayIntRun_API(&state.delayLine, sum.data(), length, sum.data());
      for (int i = 0; i < length; ++i) out[offset + i] = orvane::SaturateToInt16(sum[i]);
      return;
    }
    // `offset` counts interleaved values but `levels` holds one entry per frame. The caller's
    // array is left untouched under look-ahead and on the saturating path above.
    float* piece_levels = levels && !look_ahead ? levels + orvane::FrameCount(offset, state.channels) : nullptr;
    Limit(state, std::span(sum).first(length), delay, out + offset, piece_levels);
  });
}

// `to_int32` is the only difference between the two input types: floats are truncated and clamped,
// integers pass unchanged.
template <typename Sample, typename Convert>
void LimitBlock(NatureMixState& state, const Sample* in, int count, int16_t* out, Convert to_int32) {
  orvane::ForEachPiece(count, kPiece, [&](int offset, int length) {
    std::array<int32_t, kPiece> piece;
    std::transform(in + offset, in + offset + length, piece.begin(), to_int32);
    Limit(state, std::span(piece).first(length), /*delay=*/false, out + offset, nullptr);
  });
}

}  // namespace

void MISTRA_NatureMixReset_API(NatureMixState* state) {
  MISTRA_LevelReset_API(&state->levelMeter);
  MISTRA_DynamicReset_API(&state->dynamics);
  MISTRA_DelayIntReset_API(&state->delayLine);
}

void MISTRA_Options_for_ORVANE_NatureMix(NatureMixState* state) {
  // An unknown preset gets curve 0 but not the shortcut in Mix, which tests the preset number
  // itself.
  const bool known = state->preset >= 0 && state->preset < std::ssize(kMixerPresets);
  // Two inputs get 2.4 dB and five get 9.6. Without inputs the value is negative, and ApplyPreset
  // then uses its own minimum.
  const float headroom_db = state->inputCount == 1 ? 3 : (state->inputCount - 1) * 6 * 0.4f;
  ApplyPreset(*state, kMixerPresets[known ? state->preset : 0], headroom_db, /*fall_time_ms=*/2250);
}

void MISTRA_Options_for_ORVANE_NatureMix_ForVMic(NatureMixState* state) {
  const float headroom_db = state->inputCount == 1 ? 7 : (state->inputCount - 1) * 6 * 0.5f;
  ApplyPreset(*state, MicrophonePreset(state->preset), headroom_db, /*fall_time_ms=*/250);
}

void MISTRA_NatureMixCalcu_API(NatureMixState* state) {
  MISTRA_Options_for_ORVANE_NatureMix(state);
  Derive(*state);
  state->delayLine.delay_frames = kLookAheadFrames;
  state->delayLine.channels = state->channels;
  state->delayLine.sample_rate = state->sampleRate;
  MISTRA_DelayIntCalcu_API(&state->delayLine);
}

void MISTRA_NatureMixCalcu_API_ForVMic(NatureMixState* state) {
  MISTRA_Options_for_ORVANE_NatureMix_ForVMic(state);
  Derive(*state);
}

// The only entry that may delay, so unless look-ahead is off or the dynamics are bypassed, the
// state has to come from MISTRA_NatureMixCalcu_API.
void MISTRA_NatureMixRun_API(NatureMixState* state, const int16_t* const* inputs, int count, int16_t* out,
                             float* levels) {
  Mix(*state, state->weights.data(), inputs, count, /*may_delay=*/true, out, levels);
}

void MISTRA_NatureMixRun_APItmp(NatureMixState* state, const int16_t* const* inputs, int count, int16_t* out,
                                float* levels) {
  MISTRA_NatureMixRun_API_FIXWeight(state, state->weights.data(), inputs, count, out, levels);
}

void MISTRA_NatureMixRun_API_FIXWeight(NatureMixState* state, const float* weights, const int16_t* const* inputs,
                                       int count, int16_t* out, float* levels) {
  Mix(*state, weights, inputs, count, /*may_delay=*/false, out, levels);
}

void MISTRA_ComlimRun_API(NatureMixState* state, const float* in, int count, int16_t* out) {
  LimitBlock(*state, in, count, out, TruncateToInt32);
}

void MISTRA_ComlimRun_API_intIshortO(NatureMixState* state, const int32_t* in, int count, int16_t* out) {
  LimitBlock(*state, in, count, out, [](int32_t value) { return value; });
}
