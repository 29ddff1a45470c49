#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace orvane {

// Compares the log energies of six sub-bands with a Gaussian for noise and one for speech, both of which adapt.
class FrameClassifier {
 public:
  // From 0 to 3, the strictest.
  explicit FrameClassifier(int mode) : mode_(mode) {}
  // Up to 30 ms at 16 kHz.
  bool IsSpeech(std::span<const int16_t> frame);

 private:
  static constexpr int kBands = 6;
  static std::array<float, kBands> BandLevels(std::span<const int16_t> frame);

  int mode_;
  bool started_ = false;
  std::array<float, kBands> noise_db_{};
  std::array<float, kBands> speech_db_{};
};

}  // namespace orvane
