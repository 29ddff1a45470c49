#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Test signals and measurements, in 16-bit units.
namespace orvane::test {

using Pcm = std::vector<int16_t>;

Pcm Tone(double hz, int rate, int count, double amplitude = 16000);
// Uniform in (-1, 1), the same for the same seed.
std::vector<float> Noise(int count, unsigned seed = 1);
Pcm PcmNoise(int count, double amplitude = 16000, unsigned seed = 1);
Pcm Interleave(const std::vector<Pcm>& channels);

double Decibels(double amplitude_ratio);
double Rms(std::span<const int16_t> samples);

struct ToneFit {
  double amplitude;
  double sinad_db;  // The tone against all that is left without it.
};

// Fits a tone to the second half of the samples, where filters have settled.
ToneFit FitTone(std::span<const int16_t> samples, double hz, int rate);

}  // namespace orvane::test
