/*
 * Turns a frame into six band levels and weighs each against a noise and a speech mean. The first
 * frame seeds the noise. Each decision uses the means left by earlier frames and only then moves
 * them, so one object must see the frames of one stream in order.
 */
#include "compute/orvane/vad/frame_classifier.h"

#include <algorithm>
#include <cmath>

#include "compute/orvane/base/decibels.h"
#include "compute/orvane/transforms/plans.h"

namespace orvane {
namespace {

constexpr int kTransform = 512;
constexpr int kEdgesHz[] = {80, 250, 500, 1000, 2000, 3000, 4000};
constexpr float kNoiseSpreadDb = 3;
constexpr float kSpeechSpreadDb = 10;
constexpr float kLeastDistanceDb = 12;
// By mode: the log-likelihood ratio that one band, or all together, must reach.
constexpr float kBandThresholds[] = {3, 4, 6, 9};
constexpr float kSumThresholds[] = {0, 2, 5, 9};

// Leaves out the constant factor of the Gaussian, which cancels when two of these are subtracted.
float LogDensity(float x, float mean, float spread) {
  const float z = (x - mean) / spread;
  return -z * z / 2 - std::log(spread);
}

}  // namespace

std::array<float, FrameClassifier::kBands> FrameClassifier::BandLevels(std::span<const int16_t> frame) {
  std::array<float, kTransform + 2> data{};
  std::ranges::copy(frame, data.begin());
  ThreadPlan<fft::RealFft>(kTransform).Forward(data.data(), data.data());
  // Bins are 31.25 Hz apart and edges round down: 80 Hz gives bin 2 and 250 Hz bin 8, so the first
  // band covers bins 2 to 7.
  const auto bin = [](int hz) { return hz * kTransform / 16000; };
  std::array<float, kBands> levels;
  for (int b = 0; b < kBands; ++b) {
    // Starts at 1 so that a band of zeros does not ask for the decibels of zero power.
    float energy = 1;
    for (int i = 2 * bin(kEdgesHz[b]); i < 2 * bin(kEdgesHz[b + 1]); ++i) energy += data[i] * data[i];
    levels[b] = DbFromPower(energy);
  }
  return levels;
}

bool FrameClassifier::IsSpeech(std::span<const int16_t> frame) {
  const auto levels = BandLevels(frame);
  if (!started_) noise_db_ = levels;
  started_ = true;
  float sum = 0, largest = 0;
  for (int b = 0; b < kBands; ++b) {
    speech_db_[b] = std::max(speech_db_[b], noise_db_[b] + kLeastDistanceDb);
    // The wider Gaussian must not win below the noise.
    const float level = std::max(levels[b], noise_db_[b]);
    // For a level 12 dB above the noise and equal to the speech mean, this is (0 - 2.3) - (-8 -
    // 1.1) = 6.8: enough for one band in mode 2, but not in mode 3.
    const float ratio =
        LogDensity(level, speech_db_[b], kSpeechSpreadDb) - LogDensity(level, noise_db_[b], kNoiseSpreadDb);
    sum += ratio;
    largest = std::max(largest, ratio);
  }
  const bool speech = largest > kBandThresholds[mode_] || sum > kSumThresholds[mode_];
  for (int b = 0; b < kBands; ++b) {
    // The noise creeps up even during speech, or a louder noise would pass for speech for ever.
    const bool far_below = levels[b] < noise_db_[b] - 2 * kNoiseSpreadDb;
    Follow(noise_db_[b], levels[b], far_below ? 0.3f : speech ? 0.005f : 0.05f);
    if (speech) Follow(speech_db_[b], levels[b], 0.02f);
  }
  return speech;
}

}  // namespace orvane
