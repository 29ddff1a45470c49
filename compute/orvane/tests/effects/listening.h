#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "compute/orvane/tests/signals.h"

namespace orvane::test {

// A spoken sentence of some three seconds, from espeak-ng, in whole blocks of 20 ms.
const Pcm& SpokenSentence(int rate);

std::vector<float> Normalized(const Pcm& samples);
// In dB relative to a mean square of 1.
double PowerDb(std::span<const float> samples);

// The frequency of a tone in the second half of the samples, by its zero crossings.
double ToneFrequency(std::span<const int16_t> samples, int rate);

}  // namespace orvane::test
