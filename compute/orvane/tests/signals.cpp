/*
 * Makes tones, noise and interleaved channels for the tests, and measures level and purity.
 * PcmNoise rounds down the floats of Noise to 16 bits, and FitTone reports through Decibels.
 */
#include "compute/orvane/tests/signals.h"

#include <cmath>
#include <numbers>
#include <random>

namespace orvane::test {

Pcm Tone(double hz, int rate, int count, double amplitude) {
  Pcm samples(count);
  // The amplitude may not exceed 32767, or the rounded value does not fit 16 bits.
  for (int i = 0; i < count; ++i) samples[i] = std::lround(amplitude * std::sin(2 * std::numbers::pi * hz * i / rate));
  return samples;
}

std::vector<float> Noise(int count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> uniform(-1, 1);
  std::vector<float> samples(count);
  for (float& sample : samples) sample = uniform(random);
  return samples;
}

Pcm PcmNoise(int count, double amplitude, unsigned seed) {
  Pcm samples;
  for (float sample : Noise(count, seed)) samples.push_back(static_cast<int16_t>(sample * amplitude));
  return samples;
}

Pcm Interleave(const std::vector<Pcm>& channels) {
  Pcm samples;
  // The first channel sets the length, so the list may not be empty and no other channel may be
  // shorter.
  for (size_t i = 0; i < channels[0].size(); ++i) {
    for (const Pcm& channel : channels) samples.push_back(channel[i]);
  }
  return samples;
}

double Decibels(double amplitude_ratio) { return 20 * std::log10(amplitude_ratio); }

double Rms(std::span<const int16_t> samples) {
  double energy = 0;
  for (double sample : samples) energy += sample * sample;
  return std::sqrt(energy / samples.size());
}

ToneFit FitTone(std::span<const int16_t> samples, double hz, int rate) {
  samples = samples.last(samples.size() / 2);
  const double step = 2 * std::numbers::pi * hz / rate;
  double cc = 0, ss = 0, cs = 0, xc = 0, xs = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    const double c = std::cos(step * i), s = std::sin(step * i);
    cc += c * c, ss += s * s, cs += c * s, xc += samples[i] * c, xs += samples[i] * s;
  }
  // Solves the two least-squares equations for the cosine and sine parts. The cross term cs
  // matters when the samples do not span whole periods. At 0 Hz or half the rate the sine vanishes
  // and the divisor with it.
  const double cosine = (xc * ss - xs * cs) / (cc * ss - cs * cs), sine = (xs * cc - xc * cs) / (cc * ss - cs * cs);

  double rest = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    rest += std::pow(samples[i] - cosine * std::cos(step * i) - sine * std::sin(step * i), 2);
  }
  const double amplitude = std::hypot(cosine, sine);
  // A tone has the power amplitude² / 2, so the factor 2 under the root makes this a ratio of
  // powers.
  return {amplitude, Decibels(amplitude / std::sqrt(2 * rest / samples.size()))};
}

}  // namespace orvane::test
