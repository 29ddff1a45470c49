#pragma once

#include "platform/quic/client_connection.h"
#include "platform/task/weak.h"
#include "rtc/quic/nimbo/quic/datagram_nimbo_socket.h"

namespace nimbo {

// Writes a connection's packets to its socket and tells the session of errors and of the end of a blocked write.
// Network thread.
class QuicNimboPacketWriter final : public platform::quic::PacketSink {
 public:
  class Delegate {
   public:
    virtual ~Delegate() = default;
    // The result to use instead; kIoPending keeps the writer blocked.
    virtual int HandleWriteError(int error_code, const IOBuffer& packet) = 0;
    virtual void OnWriteError(int error_code) = 0;
    virtual void OnWriteUnblocked() = 0;
  };

  static constexpr size_t kMaxPacketSize = 1452;

  explicit QuicNimboPacketWriter(DatagramNimboSocket* socket) : socket_(socket) {}

  void set_delegate(Delegate* delegate) { delegate_ = delegate; }
  int SendPacket(platform::ByteView packet) override { return WritePacket(packet); }
  int WritePacket(platform::ByteView packet);
  bool IsWriteBlockedDataBuffered() const { return true; }
  bool IsWriteBlocked() const { return write_blocked_; }
  void SetWritable() { write_blocked_ = false; }
  size_t GetMaxPacketSize() const { return kMaxPacketSize; }

 private:
  int WritePacketToSocket(const IOBuffer& packet);
  void OnWriteComplete(int result);

  DatagramNimboSocket* const socket_;
  Delegate* delegate_ = nullptr;
  bool write_blocked_ = false;
  IOBuffer pending_packet_;
  platform::task::Lifetime lifetime_;
};

}  // namespace nimbo
