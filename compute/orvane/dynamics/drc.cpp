/*
 * Computes a stereo gain frame by frame: a peak follower feeds a level in dB to a static curve or
 * to the ducking ramp, and the resulting gain is smoothed and applied to delayed samples. Because
 * the level comes from the newest frame and the audio from an older one, the gain starts to move
 * before a peak leaves the delay line. Settings act through coefficients that Reset derives, so a
 * changed setting needs a Reset to take effect.
 */
#include "compute/orvane/dynamics/drc.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace adsp {
namespace {

constexpr float kGateFactor = -9999;  // Of a ratio of 0.0001: as good as a mute.

// With this coefficient a one-pole follower goes from 10 % to 90 % of a step in the given time.
float Coefficient(float time_ms, int sample_rate) { return 1 - std::exp(-2.2f / sample_rate / time_ms * 1000); }

}  // namespace

void CDrc::Init() { drc_flag = std::exchange(*this, CDrc()).drc_flag; }

void CDrc::Reset() {
  attack_ = Coefficient(attack_ms_, sample_rate_);
  release_ = Coefficient(release_ms_, sample_rate_);
  compressor_factor_ = 1 - 1 / compressor_ratio_;
  expander_factor_ = 1 - 1 / expander_ratio_;
  // Cancels the curve's gain at the limiter threshold. With thresholds of -20 and -0.5 dB and
  // ratio 4 it is 20 - 4.875 = 15.125 dB.
  if (makeup_mode_ == kAutomaticMakeup)
    makeup_db_ = -compressor_db_ - (limiter_db_ - compressor_db_) / compressor_ratio_;
  delay_lines_ = {};
}

void CDrc::Set_DRC_M_gain(int mode, float db) {
  makeup_mode_ = mode;
  makeup_db_ = db;
  if (mode == kAutomaticMakeup) Reset();
}

void CDrc::Set_DRC_Delay_size(int frames) {
  if (frames < 1 || frames > kMaxDelay) return;
  delay_positions_ = {};
  Set(delay_size_, frames);
}

void CDrc::DRC_Processor(const float in[2], float out[2]) {
  DRC_Peak_env_calc(in);
  ApplyGain(CurveGainDb(EnvelopeDb()) + makeup_db_, in, out);
}

void CDrc::DRC_Ducker_Proc(const float in[2], float side, float out[2]) {
  FollowPeak(std::abs(side));
  const float level = EnvelopeDb();
  // The ramp is linear in dB: from -20 to 0, a level of -5 gives 0.75, so a depth of -12 dB yields
  // -9 dB. Equal thresholds never reach the division.
  float depth = 1;
  if (level < compressor_db_) {
    depth = 0;
  } else if (level < limiter_db_) {
    depth = (level - compressor_db_) / (limiter_db_ - compressor_db_);
  }
  ApplyGain(makeup_db_ * depth, in, out);
}

float CDrc::DRC_Peak_env_calc(const float in[2]) {
  FollowPeak(std::max(std::abs(in[0]), std::abs(in[1])));
  return envelope_;
}

float CDrc::delay_samples(float x, int16_t* position, int16_t size, float* line) {
  const float oldest = std::exchange(line[*position], x);
  if (++*position >= size) *position = 0;
  return oldest;
}

float CDrc::hard_limiter(float x) { return std::clamp(x, -1.0f, 32767 / 32768.0f); }

void CDrc::FollowPeak(float peak) {
  // A falling envelope decays towards zero, not towards the current peak.
  envelope_ = peak > envelope_ ? attack_ * peak + (1 - attack_) * envelope_ : (1 - release_) * envelope_;
}

// The small offset makes silence read as about -120 dB instead of minus infinity.
float CDrc::EnvelopeDb() const { return 20 * std::log10(envelope_ + 0.000001f); }

float CDrc::CurveGainDb(float level) const {
  // Each zone starts from the gain its louder neighbour ends with, so the curve has no jumps.
  if (level > limiter_db_) return -compressor_factor_ * (limiter_db_ - compressor_db_) - (level - limiter_db_);
  if (level > compressor_db_) return -compressor_factor_ * (level - compressor_db_);
  if (level > expander_db_) return 0;
  if (level > gate_db_) return -expander_factor_ * (level - expander_db_);
  return expander_factor_ * (expander_db_ - gate_db_) - kGateFactor * (level - gate_db_);
}

void CDrc::ApplyGain(float gain_db, const float in[2], float out[2]) {
  const float target = std::pow(10.0f, gain_db / 20);
  // A falling gain moves at the attack speed, a rising one at the release speed.
  const float speed = gain_ <= target ? release_ : attack_;
  gain_ = speed * target + (1 - speed) * gain_;
  for (int channel = 0; channel < 2; ++channel) {
    const float delayed =
        delay_samples(in[channel], &delay_positions_[channel], delay_size_, delay_lines_[channel].data());
    out[channel] = hard_limiter(delayed * gain_);
  }
}

}  // namespace adsp
