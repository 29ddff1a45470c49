#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "compute/fft/fft.h"

namespace mistra::waveaudiodetect {

// Analyses mono audio in blocks of 10 ms for long silence, overload, and the clicks that lost samples leave in the
// band from 12 to 15 kHz.
class WaveAudioAbnormalDetect {
 public:
  struct Checks {
    bool long_silence = false;
    bool overload = false;
    bool sample_loss = false;
  };

  // -1 for an unusual rate. What was learnt of the signal's levels is kept.
  int Init(int sample_rate, Checks checks);
  // 20 ms. -1 when not initialised, -2 for another length.
  int Process(std::span<const int16_t> frame);
  int SetWorkMode(int mode);

  bool GetLongSilentStatus() const;
  bool GetMagnitudeOverloadStatus() const { return overloaded_; }
  bool GetSamplelostStatus() const { return samples_lost_; }

 private:
  static constexpr float kEnergyFloor = 0.000001f;

  void InitSpectrum(int sample_rate);
  void AnalyseBlock(std::span<const int16_t> block);
  void CheckOverload();
  void UpdateSpectrum(std::span<const int16_t> block);
  float Power(int bin) const;
  void UpdateBandActivity();
  bool IsClick();

  Checks checks_;
  int mode_ = 0;
  size_t block_length_ = 0;
  int64_t block_count_ = 0;
  int64_t silent_blocks_ = 0;

  bool overloaded_ = false;
  int overload_hold_ = 0;
  std::vector<int> peak_candidates_;
  int64_t peak_count_ = 0;  // These three are over all candidates ever checked.
  double peak_sum_ = 0;
  double peak_square_sum_ = 0;

  bool samples_lost_ = false;
  int sample_loss_hold_ = 0;
  int clicks_ = 0;
  std::optional<fft::RealFft> fft_;
  std::vector<float> window_;  // The rising half.
  std::vector<float> latest_;
  std::vector<float> spectrum_;
  int bin_12k_ = 0;
  int bin_13k_ = 0;
  int bin_15k_ = 0;
  float max_log_energy_ = kEnergyFloor;
  float min_log_energy_ = kEnergyFloor;
  std::array<float, 3> activity_{};  // The share of loud bins in the last three blocks, oldest first.
  float high_band_peak_ = 0;
  int64_t high_band_peak_block_ = 0;
};

}  // namespace mistra::waveaudiodetect
