#pragma once

#include "platform/task/timer.h"
#include "rtc/mistra_base/util/throtter.h"
#include "rtc/wavo/pacing/interval_budget.h"
#include "rtc/wavo/pacing/paced_sender.h"
#include "rtc/wavo/pacing/packet_queue.h"

namespace wavo {

// Releases packets every 20 ms against a budget that follows the target bit rate, and pads what media leaves unspent.
class UdpPacedSender : public PacedSender {
 public:
  UdpPacedSender(PacingType type, Delegate* delegate, std::string name)
      : type_(type), delegate_(delegate), name_(std::move(name)) {}

  void Start() override;
  void Stop() override;
  void AddPacket(std::unique_ptr<udt::UdtPacket> packet) override { queue_.Push(std::move(packet)); }
  void SetConfig(const PacingConfig& config) override;
  void SyncInputAndOutputBitrate(uint32_t input_kbps, uint32_t output_kbps) override;
  void OnArqSend(uint32_t bytes) override { UseBudget(bytes); }
  std::string ToString() const override { return name_; }

 private:
  struct InputSample {
    task::TimePoint time;
    int64_t kbps = 0;
  };

  int64_t TargetKbps() const { return std::max(config_.bitrate_bps, 0) / 1024; }
  void Process();
  void SendCacheQueuePacket();
  void SendPaddingPacket();
  void UseBudget(int64_t bytes);
  void UpdateBudget();
  int64_t RateThatKeepsUpWithInput() const;

  const PacingType type_;
  Delegate* const delegate_;
  const std::string name_;
  PacingConfig config_{.bitrate_bps = 800 * 1024, .max_queue_delay_ms = 600, .padding_multiple = 80};
  IntervalBudget media_budget_{800, true};  // Padding counts against both.
  IntervalBudget padding_budget_{0};
  PacketQueue queue_;
  std::deque<InputSample> input_samples_;
  uint32_t output_kbps_ = 0;
  task::TimePoint last_process_time_;
  mistra::Throtter log_throttle_{5000};
  task::Timer process_timer_;
};

}  // namespace wavo
