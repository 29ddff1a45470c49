#pragma once

#include <array>
#include <cstdint>

namespace adsp {

// A stereo dynamic range controller with look-ahead, on samples in -1..1. From loud to quiet its zones are: limiter
// (above LT), compressor (above CT), neutral (above ET), expander (above NT) and noise gate. Thresholds are in dB. In
// a zone with ratio R the output rises by 1/R dB per dB. It also serves as a ducker and as an envelope meter.
//
// Setters keep the envelope and the gain, and silence the look-ahead.
class CDrc {
 public:
  static constexpr int kMaxDelay = 100;
  static constexpr int kAutomaticMakeup = 1;

  CDrc() { Reset(); }

  // Back to the default settings and to silence; `drc_flag` stays.
  void Init();
  // Derives the coefficients from the settings.
  void Reset();

  void Set_DRC_LT(float db) { Set(limiter_db_, db); }
  void Set_DRC_CT(float db) { Set(compressor_db_, db); }
  void Set_DRC_ET(float db) { Set(expander_db_, db); }
  void Set_DRC_NT(float db) { Set(gate_db_, db); }
  void Set_DRC_CR(float ratio) { Set(compressor_ratio_, ratio); }
  void Set_DRC_ER(float ratio) { Set(expander_ratio_, ratio); }
  void Set_DRC_Attack_time(float ms) { Set(attack_ms_, ms); }
  void Set_DRC_Release_time(float ms) { Set(release_ms_, ms); }
  void Set_DRC_sample_rate(int hz) { Set(sample_rate_, hz); }
  // With kAutomaticMakeup the gain is the one that lifts the limiter's ceiling to 0 dB. For a ducker it is the depth.
  void Set_DRC_M_gain(int mode, float db);
  // Ignored outside 1..kMaxDelay.
  void Set_DRC_Delay_size(int frames);

  // One frame each; `out` may be `in`.
  void DRC_Processor(const float in[2], float out[2]);
  void DRC_Ducker_Proc(const float in[2], float side, float out[2]);
  float DRC_Peak_env_calc(const float in[2]);

  static float delay_samples(float x, int16_t* position, int16_t size, float* line);
  static float hard_limiter(float x);

  int drc_flag = 1;  // 0 makes the block functions copy.

 private:
  template <typename T>
  void Set(T& setting, T value) {
    setting = value;
    Reset();
  }
  void FollowPeak(float peak);
  float EnvelopeDb() const;
  float CurveGainDb(float level) const;
  void ApplyGain(float gain_db, const float in[2], float out[2]);

  float attack_ms_ = 0.5f;
  float release_ms_ = 200;
  float limiter_db_ = -0.5f;
  float compressor_db_ = -20;
  float expander_db_ = -90;
  float gate_db_ = -120;
  float compressor_ratio_ = 1;
  float expander_ratio_ = 1;
  int makeup_mode_ = kAutomaticMakeup;
  float makeup_db_ = 0;
  int delay_size_ = 20;
  int sample_rate_ = 48000;

  float attack_ = 0;
  float release_ = 0;
  float compressor_factor_ = 0;
  float expander_factor_ = 0;

  float gain_ = 1;
  float envelope_ = 0;
  std::array<int16_t, 2> delay_positions_{};
  std::array<std::array<float, kMaxDelay>, 2> delay_lines_{};
};

}  // namespace adsp
