#include "compute/orvane/tests/effects/listening.h"

#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "tests/support/process.h"

namespace orvane::test {

const Pcm& SpokenSentence(int rate) {
  static std::map<int, Pcm> sentences;
  Pcm& samples = sentences[rate];
  if (!samples.empty()) return samples;
  const std::string wave =
      test_support::OutputOf({"espeak-ng", "--stdout", "Good morning class, please open your books at page nine"});
  const std::string raw = test_support::OutputOf(
      {"sox", "-D", "-v", "0.7", "-t", "wav", "-", "-t", "s16", "-r", std::to_string(rate), "-"}, {.input = wave});
  const size_t block = rate / 50;
  samples.resize(raw.size() / sizeof(int16_t) / block * block);
  std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(int16_t));
  return samples;
}

std::vector<float> Normalized(const Pcm& samples) {
  std::vector<float> result;
  for (const int16_t sample : samples) result.push_back(sample / 32768.0f);
  return result;
}

double PowerDb(std::span<const float> samples) {
  double sum = 0;
  for (const double sample : samples) sum += sample * sample;
  return 10 * std::log10(sum / samples.size() + 1e-30);
}

double ToneFrequency(std::span<const int16_t> samples, int rate) {
  std::vector<size_t> rises;
  for (size_t i = samples.size() / 2; i < samples.size(); ++i) {
    if (samples[i - 1] < 0 && samples[i] >= 0) rises.push_back(i);
  }
  return rises.size() < 2 ? 0 : (rises.size() - 1.0) * rate / (rises.back() - rises.front());
}

}  // namespace orvane::test
