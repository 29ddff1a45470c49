#pragma once

#include <atomic>
#include <cstdint>
#include <span>

namespace mistra::audio {

// The largest magnitude, at most 32767.
int16_t MaxAbsValue(std::span<const int16_t> samples);

// Maps a peak to the volume level from 0 to 100 that applications see.
int16_t EnergyToLevel(int16_t energy);

// Keeps the peak of the audio since it was last read. One thread calculates, another reads.
class EnergyCalculator {
 public:
  // Returns the peak of this block alone.
  int16_t Calculate(std::span<const int16_t> samples);
  int16_t GetEnergy() const { return peak_.exchange(0); }
  void Reset() { peak_ = 0; }

 private:
  mutable std::atomic<int16_t> peak_ = 0;
};

}  // namespace mistra::audio
