#pragma once

#include <mutex>

#include "rtc/audio/common_audio/energy_calculator.h"
#include "rtc/mistra_base/stats/rate_statistics.h"
#include "rtc/wavo/playout/audio_jitter_buffer.h"
#include "rtc/wavo/playout/audio_mute_detector.h"
#include "rtc/wavo/playout/decision_logic.h"
#include "rtc/wavo/playout/packet_buffer.h"
#include "rtc/wavo/stats/audio_stutter_statistics.h"
#include "rtc/wavo/udt/serial_number.h"

namespace wavo::playout {

// The packets decoded in about a second.
struct LossWindow {
  int Unrecovered() const { return std::max(0, expected - ordinary - fec_recovered - arq_recovered); }

  int expected = 0;
  int ordinary = 0;
  int fec_recovered = 0;
  int arq_recovered = 0;
};

// What a jitter buffer measures as it decodes and plays. Any thread.
class PlayoutStatistics {
 public:
  void OnDecoded(const AudioPacket& packet);
  void OnDecision(Operation operation);
  // Returns the block's energy.
  uint16_t OnPlayed(std::span<const int16_t> samples, bool cache_empty);
  void ResetEnergy() { energy_.Reset(); }
  // Not while the channel is rightly silent.
  void SetValid(bool valid);
  void SetStutterThreshold(uint32_t ms);
  void Reset();

  LossWindow last_window() const;
  // Leaves out the figures that the buffer itself knows.
  AudioJitterBuffer::Stats Collect();

 private:
  void StartWindow();

  mutable std::mutex mutex_;
  bool valid_ = true;
  mistra::TruncatedSeqNumUnwrapper<uint16_t> unwrapper_;
  task::TimePoint window_start_ = task::Now();
  std::optional<std::pair<int64_t, int64_t>> sequence_range_;
  LossWindow window_;
  LossWindow last_window_;

  int decisions_ = 0;
  int non_normal_decisions_ = 0;
  int64_t operation_sum_ = 0;
  mistra::RateStatistics receive_rate_{1000, mistra::RateStatistics::kBpsScale};
  AudioStutterStatistics stutter_;
  AudioMuteDetector mute_detector_;
  mistra::audio::EnergyCalculator energy_;
};

}  // namespace wavo::playout
