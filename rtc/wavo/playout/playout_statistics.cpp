/*
 * Counts packets, playout decisions and stutter, and turns them into a snapshot. The decoding and
 * playing sides add to running counters. Collect starts the decision counters afresh each time, so
 * two callers would split those figures between them. Packet counts go through a window: when
 * Collect finds it at least 900 ms old, it becomes last_window_, which is reported until it is
 * replaced or cleared.
 */
#include "rtc/wavo/playout/playout_statistics.h"

namespace wavo::playout {

void PlayoutStatistics::OnDecoded(const AudioPacket& packet) {
  const std::lock_guard lock(mutex_);
  const int64_t number = unwrapper_.Unwrap(packet.sequence_number);
  // A reordered or rebuilt packet may have a lower number than those before it, so both ends of
  // the range can move.
  const auto [lowest, highest] = sequence_range_.value_or(std::pair(number, number));
  sequence_range_.emplace(std::min(lowest, number), std::max(highest, number));
  window_.ordinary += packet.type == AudioPacketType::kAudio;
  window_.fec_recovered += packet.type == AudioPacketType::kFec;
  window_.arq_recovered += packet.type == AudioPacketType::kRetransmitted;
  receive_rate_.Update(packet.payload.size(), task::NowMs());
}

void PlayoutStatistics::OnDecision(Operation operation) {
  const std::lock_guard lock(mutex_);
  ++decisions_;
  non_normal_decisions_ += operation != Operation::kNormal;
  operation_sum_ += static_cast<int>(operation);
}

uint16_t PlayoutStatistics::OnPlayed(std::span<const int16_t> samples, bool cache_empty) {
  const std::lock_guard lock(mutex_);
  mute_detector_.Detect(samples);
  stutter_.Update(cache_empty, mute_detector_.IsMute(), mute_detector_.IsLowVolume());
  return energy_.Calculate(samples);
}

void PlayoutStatistics::SetValid(bool valid) {
  const std::lock_guard lock(mutex_);
  // A call that changes nothing must not restart the window.
  if (std::exchange(valid_, valid) == valid) return;
  last_window_ = {};
  StartWindow();
  stutter_.SetValid(valid);
}

void PlayoutStatistics::SetStutterThreshold(uint32_t ms) {
  const std::lock_guard lock(mutex_);
  stutter_.SetStutterThreshold(ms);
}

void PlayoutStatistics::Reset() {
  // SetValid locks the mutex itself and std::mutex is not recursive, so it has to run before the
  // lock is taken here.
  SetValid(true);
  const std::lock_guard lock(mutex_);
  last_window_ = {};
  StartWindow();
  stutter_.Reset();
  receive_rate_.Reset();
  energy_.Reset();
}

void PlayoutStatistics::StartWindow() {
  window_start_ = task::Now();
  sequence_range_.reset();
  window_ = {};
}

LossWindow PlayoutStatistics::last_window() const {
  const std::lock_guard lock(mutex_);
  return last_window_;
}

AudioJitterBuffer::Stats PlayoutStatistics::Collect() {
  const std::lock_guard lock(mutex_);
  if (valid_ && task::Now() - window_start_ >= std::chrono::milliseconds(900)) {
    // Decoded numbers 10, 11 and 14 make 14 - 10 + 1 = 5 expected. Three ordinary packets then
    // leave 2 unrecovered, a ratio of 40.
    if (sequence_range_) window_.expected = sequence_range_->second - sequence_range_->first + 1;
    last_window_ = window_;
    StartWindow();
  }

  AudioJitterBuffer::Stats stats;
  stats.expected_packets = last_window_.expected;
  stats.ordinary_packets = last_window_.ordinary;
  stats.fec_recovered_packets = last_window_.fec_recovered;
  stats.arq_recovered_packets = last_window_.arq_recovered;
  stats.unrecovered_loss_ratio = int64_t{100} * last_window_.Unrecovered() / std::max(last_window_.expected, 1);
  stats.receive_bitrate = receive_rate_.Rate(task::NowMs()).value_or(0);
  stats.energy = energy_.GetEnergy();

  const int decisions = std::exchange(decisions_, 0);
  const int64_t operation_sum = std::exchange(operation_sum_, 0);
  stats.non_normal_ratio = int64_t{100} * std::exchange(non_normal_decisions_, 0) / std::max(decisions, 1);
  // Scaled by 100 to keep two decimals. Without a decision it reads as if all had been kNormal.
  stats.operation_average =
      decisions > 0 ? 100 * operation_sum / decisions : 100 * static_cast<int>(Operation::kNormal);

  const AudioStutterStatistics::Stats stutter = stutter_.GetAndResetStats();
  stats.stutter_count = stutter.stutter_count;
  stats.stutter_duration_ms = stutter.stutter_time;
  stats.total_stutter_ms = stutter.total_stutter_time;
  stats.total_capped_stutter_ms = stutter.capped_stutter_time;
  stats.stats_elapsed_ms = stutter.measured_time;
  return stats;
}

}  // namespace wavo::playout
