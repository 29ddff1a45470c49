/*
 * Boosts interleaved samples and pulls loud passages back down. The louder channel of each sample
 * frame drives a level meter, the level picks a target gain from a fixed curve, and the smoothed
 * gain scales both channels alike, which keeps the stereo balance. Level and gain persist between
 * calls, so consecutive buffers join without a step until the format changes.
 */
#include "rtc/audio/volume/volume_digital_processor.h"

#include <cmath>
#include <vector>

#include "rtc/audio/common_audio/pcm_format.h"
#include "rtc/audio/common_audio/pcm_util.h"

namespace mistra::audio {
namespace {

constexpr int kFullScale = 32768;

float DbToLinear(float db) { return std::pow(10.0f, db / 20); }

// In whole dB up to full scale.
float DbIntIn(int magnitude) {
  // Built on first use and never freed, so no destructor runs at exit. Entry 0 keeps INT16_MIN in
  // place of minus infinity.
  static const auto& table = *new std::vector<int16_t>([] {
    std::vector<int16_t> levels(kFullScale + 1, INT16_MIN);
    // The cast truncates toward zero: 16384 is -6.02 dB and is stored as -6.
    for (int i = 1; i <= kFullScale; ++i) levels[i] = static_cast<int16_t>(20 * std::log10(double(i) / kFullScale));
    return levels;
  }());
  // Levels are measured after the boost, so they can exceed the table: 65536 gives about +6 dB.
  return magnitude <= kFullScale ? table[magnitude] : 20 * std::log10(float(magnitude) / kFullScale);
}

// Untouched up to the knee, compressed 3:1 above it, and never beyond full scale.
float TargetGain(float level_db) {
  constexpr float kKneeDb = -4.497503757f;
  constexpr float kOutputAtFullScaleDb = -3;
  // About 1/3. With this slope the line meets the input level exactly at the knee, so the gain has
  // no jump there.
  constexpr float kSlope = (kKneeDb - kOutputAtFullScaleDb) / kKneeDb;
  if (level_db <= kKneeDb) return 1;
  // An input at 0 dB comes out at -3 dB, a gain of about 0.71. From about 9 dB on, the output is
  // held at 0 dB.
  return DbToLinear(std::min(kSlope * level_db + kOutputAtFullScaleDb, 0.0f) - level_db);
}

// The weight of the past with which a smoother covers 95% of a step in that time.
float SmoothingWeight(float ms, int sample_rate) { return std::pow(0.05f, 1000 / (ms * sample_rate)); }

}  // namespace

void VolumeDigitalProcessor::InitAPI(const AudioMetadata& format) {
  constexpr float kStartLevelDb = -150;
  constexpr float kMeterFallDbPerSecond = 80 / 0.25f;
  constexpr float kAttackMs = 1;
  constexpr float kReleaseMs = 130;
  format_ = format;
  level_db_ = kStartLevelDb;
  decay_db_ = kMeterFallDbPerSecond / format.sample_rate;
  attack_ = SmoothingWeight(kAttackMs, format.sample_rate);
  release_ = SmoothingWeight(kReleaseMs, format.sample_rate);
  gain_ = 1;
}

float VolumeDigitalProcessor::FollowLevel(int magnitude) {
  // Rises at once to a louder sample, but falls by no more than the decay, so the gain does not
  // follow each wave's zero crossings.
  return level_db_ = std::max(DbIntIn(magnitude), level_db_ - decay_db_);
}

float VolumeDigitalProcessor::SmoothGain(float target) {
  // A falling gain uses the short attack time, a rising one the long release.
  const float past = gain_ >= target ? attack_ : release_;
  return gain_ = gain_ * past + target * (1 - past);
}

void VolumeDigitalProcessor::ApplyDigitalVolume(std::span<int16_t> samples, const AudioMetadata& format,
                                                unsigned index) {
  if (!PcmFormat::IsSupportedSampleChannel(format.channels) || format.sample_rate <= 0) return;
  if (format != format_) InitAPI(format);
  const float boost = DbToLinear((index + 1) / 2.0f);
  // Zero for mono: left and right are then the same sample, and the second store repeats the
  // first.
  const size_t last_channel = format.channels - 1;
  for (size_t i = 0; i + last_channel < samples.size(); i += format.channels) {
    const int left = static_cast<int>(samples[i] * boost);
    const int right = static_cast<int>(samples[i + last_channel] * boost);
    const float gain = SmoothGain(TargetGain(FollowLevel(std::max(std::abs(left), std::abs(right)))));
    // The smoothed gain lags behind a sudden peak, so the product can still leave the 16-bit
    // range.
    samples[i] = util::Saturate(static_cast<int>(left * gain));
    samples[i + last_channel] = util::Saturate(static_cast<int>(right * gain));
  }
}

}  // namespace mistra::audio
