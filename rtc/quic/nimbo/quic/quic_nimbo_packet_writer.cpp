/*
 * Sends packets through the socket and keeps the blocked state. Errors go to the delegate first,
 * whose answer replaces the result, and a later completion reports either an error or that writing
 * can go on.
 */
#include "rtc/quic/nimbo/quic/quic_nimbo_packet_writer.h"

namespace nimbo {

int QuicNimboPacketWriter::WritePacket(platform::ByteView packet) {
  // Copied because the write may finish after the caller's view is gone.
  return WritePacketToSocket(std::make_shared<platform::Bytes>(packet.begin(), packet.end()));
}

int QuicNimboPacketWriter::WritePacketToSocket(const IOBuffer& packet) {
  int result = socket_->Write(packet, static_cast<int>(packet->size()),
                              lifetime_.Guard([this](int result) { OnWriteComplete(result); }));
  if (result < platform::net::kIoPending && delegate_) result = delegate_->HandleWriteError(result, packet);
  if (result == platform::net::kIoPending) {
    write_blocked_ = true;
    // Kept so that an error reported on completion can hand the same packet to the delegate.
    pending_packet_ = packet;
  }
  return result;
}

void QuicNimboPacketWriter::OnWriteComplete(int result) {
  write_blocked_ = false;
  if (result < 0 && delegate_) {
    const int answer = delegate_->HandleWriteError(result, pending_packet_);
    pending_packet_.reset();
    if (answer == platform::net::kIoPending) return;
    if (answer < 0) {
      delegate_->OnWriteError(answer);
      return;
    }
  }
  pending_packet_.reset();
  if (delegate_) delegate_->OnWriteUnblocked();
}

}  // namespace nimbo
