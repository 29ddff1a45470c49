/*
 * Decides which PCM layouts are accepted. IsValid judges a complete format, while the static
 * checks each judge one value, so that callers can test a format that is only partly given.
 */
#include "rtc/audio/common_audio/pcm_format.h"

#include <fmt/core.h>

#include <algorithm>

namespace mistra::audio {

bool PcmFormat::IsValid() const {
  constexpr int kMinSamples = 40;
  constexpr int kMaxSamples = 15360;
  return IsSupportedSampleRate(sample_rate) && IsSupportedSampleChannel(channels) && num_samples >= kMinSamples &&
         num_samples <= kMaxSamples;
}

std::string PcmFormat::ToString() const {
  return fmt::format("[sample_rate:{} channels:{} num_samples:{}]", sample_rate, channels, num_samples);
}

bool PcmFormat::IsSupportedSampleRate(int sample_rate) {
  constexpr int kRates[] = {8000, 16000, 24000, 32000, 44100, 48000, 88200, 96000, 176400, 192000};
  return std::ranges::count(kRates, sample_rate) > 0;
}

bool PcmFormat::IsSupportedSampleRateForApp(int sample_rate) {
  // A subset of the rates above, so a rate accepted here passes IsSupportedSampleRate too.
  constexpr int kRates[] = {16000, 32000, 44100, 48000};
  return std::ranges::count(kRates, sample_rate) > 0;
}

// From one block at the lowest rate to 80 ms of whole blocks at the highest.
bool PcmFormat::IsValidLengthInSample(int length, int block_ms) {
  constexpr int kLowestRateKhz = 8;
  constexpr int kHighestRateKhz = 192;
  constexpr int kLongestMs = 80;
  constexpr int kAlwaysLongEnough = 256;
  constexpr int kAlwaysShortEnough = 8192;
  // Ruling out a block below 1 ms also keeps the division below from dividing by zero.
  if (length < 1 || block_ms < 1) return false;
  // Blocks of 30 ms allow 240 to 60 * 192 = 11520 samples, since only two whole blocks fit into 80
  // ms. For 100 ms none fits and the product is 0, so the fixed bounds of 256 and 8192 apply.
  return length >= std::min(kLowestRateKhz * block_ms, kAlwaysLongEnough) &&
         length <= std::max(kAlwaysShortEnough, kLongestMs / block_ms * block_ms * kHighestRateKhz);
}

}  // namespace mistra::audio
