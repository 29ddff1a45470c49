/*
 * Turns a piecewise linear level curve into per-frame gains and applies them to interleaved audio.
 * The calculation step precomputes a slope and an offset for each segment plus the smoothing
 * coefficients, so it must run before the first block and after settings change. Each run splits
 * its block into pieces, builds the gains of a piece from the caller's levels, then multiplies the
 * samples and optionally copies one gain stage to the tap. The smoothed gain lives in the state
 * and carries over from piece to piece and block to block.
 */
#include "compute/orvane/dynamics/dynamic_processor.h"

#include <algorithm>
#include <cmath>

#include "compute/orvane/base/log.h"
#include "compute/orvane/base/pcm.h"
#include "compute/orvane/buffers/pieces.h"
#include "compute/orvane/filters/smoothing.h"

namespace {

constexpr char kSource[] = "VOZ_Dynamic";

float SmoothingCoefficient(float time_ms, int sample_rate) {
  if (sample_rate == 0) return 0.5f;
  // After N frames 0.05 of a step remains: 10 ms at 48000 Hz is 480 frames, and 0.05^(1/480) is
  // about 0.9938. A time of 0 gives 0, so the gain jumps.
  return std::pow(1 - 0.95, 1 / (time_ms / 1000.0 * sample_rate));
}

float CurveGainDb(const DynamicState& state, float level) {
  const int knees = state.Plen;
  if (knees < 1) return 0;
  for (int segment = 0; segment <= knees; ++segment) {
    // A level exactly on a knee belongs to the segment below it. A NaN level matches no segment
    // and ends in the 0 dB fallback.
    const bool above_start = segment == 0 || level > state.x[segment - 1];
    const bool up_to_end = segment == knees || level <= state.x[segment];
    if (above_start && up_to_end) return state.k[segment] * level + state.b[segment];
  }
  return 0;
}

// The gains of one piece of a block.
class Gains {
 public:
  // Construction advances the smoothing in `state`, so build one object per piece, in order.
  // `frames` must not exceed kPieceFrames, the size of the arrays.
  Gains(DynamicState& state, const float* level, int frames, bool never_clip) : state_(state), frames_(frames) {
    for (int i = 0; i < frames; ++i) {
      // Above the clip point the gain is the negated level, which puts the output at 0 dB: a level
      // of 9 dB gets -9 dB.
      db_[i] = never_clip && level[i] > state.x_clipdb ? -level[i] : CurveGainDb(state, level[i]);
      target_[i] = db_[i] == 0 ? 1 : std::pow(10.0, db_[i] / 20);
    }
    MISTRA_Gain_d_To_Gain(target_.data(), smoothed_.data(), &state.memgain, &state.memgain_d, frames,
                          1 - state.attack_coefficient, state.attack_coefficient, 1 - state.release_coefficient,
                          state.release_coefficient);
  }

  template <typename Sample>
  void Apply(const Sample* in, int16_t* out) const {
    // All channels of a frame share one gain, which keeps their balance.
    for (int i = 0; i < frames_; ++i) {
      for (int channel = 0; channel < state_.channels; ++channel)
        *out++ = orvane::SaturateToInt16(*in++ * smoothed_[i]);
    }
  }

  void WriteTap(float* tap, int first_frame) const {
    if (!tap || state_.output_tap < DynamicState::kGainDb || state_.output_tap > DynamicState::kSmoothedGain) return;
    // Must follow the order of the OutputTap values, since the tap number minus kGainDb is the
    // index.
    const float* const sources[] = {db_.data(), target_.data(), smoothed_.data()};
    std::copy_n(sources[state_.output_tap - DynamicState::kGainDb], frames_, tap + first_frame);
  }

  void Log(const float* level) const {
    for (int i = 0; i < frames_; ++i) {
      MISTRA_adsp_log_write(kSource, 379, orvane::kLogInfo, 0, "[durozada] [%d] x_db=%f,gain_d_dB=%f,gain_d=%f\n", i,
                            level[i], db_[i], target_[i]);
    }
    MISTRA_adsp_log_write(kSource, 382, orvane::kLogInfo, 0,
                          "[durozada] mDynamic->Plen = %d,mDynamic->neverclipping = %d,mDynamic->x_clipdb = %f\n",
                          state_.Plen, state_.neverclipping, state_.x_clipdb);
    for (int i = 0; i < state_.Plen; ++i) {
      MISTRA_adsp_log_write(kSource, 386, orvane::kLogInfo, 0, "[durozada] [%d] k=%f,b=%f,x=%f\n", i, state_.k[i],
                            state_.b[i], state_.x[i]);
    }
  }

 private:
  const DynamicState& state_;
  int frames_;
  std::array<float, orvane::kPieceFrames> db_;
  std::array<float, orvane::kPieceFrames> target_;
  std::array<float, orvane::kPieceFrames> smoothed_;
};

void Saturate(const int32_t* in, int count, int16_t* out) {
  for (int i = 0; i < count; ++i) out[i] = orvane::SaturateToInt16(in[i]);
}

// The smoothing starts from these stored values, so a NaN left here could spoil later blocks too.
// Unity lets the next piece start afresh.
void RepairGains(DynamicState& state) {
  if (std::isnan(state.memgain)) {
    MISTRA_adsp_log_write(kSource, 396, orvane::kLogInfo, 0,
                          "[durozada] DynamicRun_API_intinsout error memgain isnan\n");
    state.memgain = 1;
  }
  if (std::isnan(state.memgain_d)) {
    MISTRA_adsp_log_write(kSource, 401, orvane::kLogInfo, 0,
                          "[durozada] DynamicRun_API_intinsout error memgain_d isnan\n");
    state.memgain_d = 1;
  }
}

}  // namespace

void MISTRA_DynamicReset_API(DynamicState* state) { state->memgain = state->memgain_d = 1; }

void MISTRA_DynamicCalcu_API(DynamicState* state) {
  const StaticCurve& curve = state->curve;
  // At least one knee is used even for a count of 0, so points[0] is read in any case.
  const int knees = state->Plen = std::clamp(curve.point_count, 1, StaticCurve::kMaxPoints);
  for (int i = 0; i < knees; ++i) state->x[i] = curve.points[i].x;

  // Gain is output minus input, hence the slope less 1 here and below.
  state->k[0] = curve.curve_gain - 1;
  state->b[0] = curve.points[0].y - curve.curve_gain * curve.points[0].x;
  // A segment without width gets no usable slope here, and no level falls into it.
  for (int i = 1; i < knees; ++i) {
    const auto [x0, y0] = curve.points[i - 1];
    const auto [x1, y1] = curve.points[i];
    // For knees (-30, -30) and (-10, -20) the slope is 0.5, so k is -0.5 and b is (300 - 600) / 20
    // = -15. At -10 dB the gain is 5 - 15 = -10, which gives the output of -20.
    state->k[i] = (y1 - y0) / (x1 - x0) - 1;
    state->b[i] = (y0 * x1 - x0 * y1) / (x1 - x0);
  }
  const auto [last_x, last_y] = curve.points[knees - 1];
  // The last segment runs from the last knee through the output at 0 dB input and continues beyond
  // it.
  state->k[knees] = (last_y - curve.curve_offset) / last_x - 1;
  state->b[knees] = curve.curve_offset;

  const float top_slope = state->k[knees] + 1;
  // Solves slope * x + offset = 0: a slope of 0.5 and an offset of -3 give 6 dB. A flat or falling
  // top has no such point, and -1 then switches the pinning off in the 32-bit run.
  state->x_clipdb = top_slope > 0 ? -state->b[knees] / top_slope : -1;
  if (state->neverclipping != 1) state->neverclipping = 0;
  state->attack_coefficient = SmoothingCoefficient(state->attack_ms, state->sample_rate);
  state->release_coefficient = SmoothingCoefficient(state->release_ms, state->sample_rate);
}

void MISTRA_DynamicRun_API(DynamicState* state, const int16_t* in, const float* level, int count, int16_t* out,
                           float* tap) {
  // Bypass leaves the smoothed gain untouched and the tap unwritten.
  if (state->bypass == 1) {
    if (in != out) std::copy_n(in, count, out);
    return;
  }
  const int channels = state->channels;
  orvane::ForEachPiece(orvane::FrameCount(count, channels), orvane::kPieceFrames, [&](int first, int frames) {
    const Gains gains(*state, level + first, frames, /*never_clip=*/false);
    gains.Apply(in + first * channels, out + first * channels);
    gains.WriteTap(tap, first);
  });
}

void MISTRA_DynamicRun_API_intinsout(DynamicState* state, const int32_t* in, const float* level, int count,
                                     int16_t* out, float* tap) {
  if (state->bypass == 1) return Saturate(in, count, out);
  const int channels = state->channels;
  // Checked before the frame count is derived, so an unsupported layout still gets its `count`
  // values saturated.
  if (channels != 1 && channels != 2) {
    MISTRA_adsp_log_write(kSource, 311, orvane::kLogInfo, 0, "[durozada]DynamicRun_API_intinsout channel = %d\n",
                          channels);
    return Saturate(in, count, out);
  }
  const bool never_clip = state->neverclipping == 1 && state->x_clipdb > 0;
  orvane::ForEachPiece(orvane::FrameCount(count, channels), orvane::kPieceFrames, [&](int first, int frames) {
    const Gains gains(*state, level + first, frames, never_clip);
    // Tested after construction, which has just updated both values. The piece then goes out
    // without gain and without tap data, and the repair comes last so that the log shows the
    // failing inputs first.
    if (std::isnan(state->memgain) || std::isnan(state->memgain_d)) {
      gains.Log(level + first);
      Saturate(in + first * channels, frames * channels, out + first * channels);
      return RepairGains(*state);
    }
    gains.Apply(in + first * channels, out + first * channels);
    gains.WriteTap(tap, first);
  });
}
