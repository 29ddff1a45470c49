#pragma once

#include "platform/task/clock.h"
#include "platform/task/weak.h"
#include "rtc/quic/nimbo/quic/datagram_nimbo_socket.h"

namespace nimbo {

// Reads datagrams from a socket for a session, yielding to the runner after a number of packets or a time span.
// Network thread.
class QuicNimboPacketReader {
 public:
  class Visitor {
   public:
    virtual ~Visitor() = default;
    virtual void OnReadError(int result, const DatagramNimboSocket* socket) = 0;
    // False stops reading.
    virtual bool OnPacket(platform::ByteView packet, const platform::net::EndPoint& local,
                          const platform::net::EndPoint& peer) = 0;
  };

  static constexpr int kReadBufferSize = 92928;

  QuicNimboPacketReader(DatagramNimboSocket* socket, Visitor* visitor, int yield_after_packets,
                        platform::task::Duration yield_after_duration);

  void StartReading();
  size_t EstimateMemoryUsage() const { return kReadBufferSize; }

 private:
  void OnReadComplete(int result);
  bool ProcessReadResult(int result);

  DatagramNimboSocket* const socket_;
  Visitor* const visitor_;
  bool read_pending_ = false;
  int num_packets_read_ = 0;
  const int yield_after_packets_;
  const platform::task::Duration yield_after_duration_;
  platform::task::TimePoint yield_after_ = platform::task::TimePoint::max();
  const IOBuffer read_buffer_;
  platform::task::Lifetime lifetime_;
};

}  // namespace nimbo
