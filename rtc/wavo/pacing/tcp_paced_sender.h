#pragma once

#include "platform/task/timer.h"
#include "rtc/wavo/pacing/paced_sender.h"
#include "rtc/wavo/pacing/packet_queue.h"

namespace wavo {

// Hands the connection a packet only when it has written the last, so that a backlog stays in the channel's frame
// cache, where whole frames can still be dropped.
class TcpPacedSender : public PacedSender {
 public:
  TcpPacedSender(Delegate* delegate, std::string name) : delegate_(delegate), name_(std::move(name)) {}

  void Start() override;
  void Stop() override { timer_.Stop(); }
  void AddPacket(std::unique_ptr<udt::UdtPacket> packet) override { queue_.Push(std::move(packet)); }
  // A value of 0 leaves the old one.
  void SetConfig(const PacingConfig& config) override;
  void DrainIfNeeded() override { Process(); }
  std::string ToString() const override { return name_; }

 private:
  void Process();
  bool SendQueue();

  Delegate* const delegate_;
  const std::string name_;
  int64_t rate_kbps_ = 800;
  uint32_t window_ms_ = 1000;
  uint64_t transport_cache_limit_ = 50;
  PacketQueue queue_;
  task::Timer timer_;
};

}  // namespace wavo
