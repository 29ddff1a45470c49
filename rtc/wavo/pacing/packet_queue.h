#pragma once

#include <deque>
#include <memory>

#include "rtc/wavo/udt/udt_packet.h"

namespace wavo {

// A pacer's packets, first in first out.
class PacketQueue {
 public:
  void Push(std::unique_ptr<udt::UdtPacket> packet) {
    bytes_ += packet->data.size();
    packets_.push_back(std::move(packet));
  }

  std::unique_ptr<udt::UdtPacket> Pop() {
    std::unique_ptr<udt::UdtPacket> packet = std::move(packets_.front());
    packets_.pop_front();
    bytes_ -= packet->data.size();
    return packet;
  }

  bool empty() const { return packets_.empty(); }
  int64_t bytes() const { return bytes_; }
  task::Duration OldestWait() const {
    return empty() ? task::Duration{} : task::Now() - packets_.front()->enqueue_time;
  }

 private:
  std::deque<std::unique_ptr<udt::UdtPacket>> packets_;
  int64_t bytes_ = 0;
};

}  // namespace wavo
