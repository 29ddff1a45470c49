/*
 * Finds the peak of a block and maps peaks to volume levels. Calculate raises a running peak,
 * which GetEnergy returns and sets back to 0 in one atomic step.
 */
#include "rtc/audio/common_audio/energy_calculator.h"

#include <algorithm>

namespace mistra::audio {

int16_t MaxAbsValue(std::span<const int16_t> samples) {
  // Starting both at 0 makes an empty block give 0.
  int16_t lowest = 0;
  int16_t highest = 0;
  for (const int16_t sample : samples) {
    lowest = std::min(lowest, sample);
    highest = std::max(highest, sample);
  }
  // Picks the larger of the two magnitudes. It is computed as int because -32768 negates to 32768,
  // which is then capped at 32767.
  return static_cast<int16_t>(std::clamp<int>(-lowest, highest, INT16_MAX));
}

// The level rises linearly by 10 from each edge to the next.
int16_t EnergyToLevel(int16_t energy) {
  constexpr int kLevelsPerStep = 10;
  constexpr int kUnit = 1000;
  constexpr int8_t kPermutation[] = {0, 1, 2, 3, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 7, 7,
                                     7, 7, 8, 8, 8, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
  constexpr int8_t kReversePermutation[] = {0, 1, 2, 3, 4, 6, 10, 15, 19, 22, 32};
  if (energy < 0) return 0;
  // The first table gives the step for each thousand, the second the step's edges in thousands.
  // For 12000 the step is 6, between 10000 and 15000, so the level is 60 + 2000 * 10 / 5000 = 64.
  // The top value 32767 gives 90 + 10 = 100.
  const int step = kPermutation[energy / kUnit];
  const int lower = kUnit * kReversePermutation[step];
  const int upper = kUnit * kReversePermutation[step + 1];
  return static_cast<int16_t>(kLevelsPerStep * step + (energy - lower) * kLevelsPerStep / (upper - lower));
}

int16_t EnergyCalculator::Calculate(std::span<const int16_t> samples) {
  const int16_t peak = MaxAbsValue(samples);
  // Compare and store are separate steps, so a second calculating thread could replace a higher
  // peak with a lower one.
  if (peak > peak_) peak_ = peak;
  return peak;
}

}  // namespace mistra::audio
