/*
 * Runs a read loop that hands each datagram to the visitor until a read has to wait, the visitor
 * stops it or an error comes. Reads that finish at once are handled in the loop; waiting ones and
 * those past the yield limits come back through OnReadComplete, which restarts the loop.
 */
#include "rtc/quic/nimbo/quic/quic_nimbo_packet_reader.h"

#include "platform/task/runner.h"

namespace nimbo {

QuicNimboPacketReader::QuicNimboPacketReader(DatagramNimboSocket* socket, Visitor* visitor, int yield_after_packets,
                                             platform::task::Duration yield_after_duration)
    : socket_(socket),
      visitor_(visitor),
      yield_after_packets_(yield_after_packets),
      yield_after_duration_(yield_after_duration),
      read_buffer_(std::make_shared<platform::Bytes>(kReadBufferSize)) {}

void QuicNimboPacketReader::StartReading() {
  if (read_pending_) return;
  while (!read_pending_) {
    if (num_packets_read_ == 0) yield_after_ = platform::task::Now() + yield_after_duration_;
    read_pending_ = true;
    const int result =
        socket_->Read(read_buffer_, kReadBufferSize, lifetime_.Guard([this](int result) { OnReadComplete(result); }));
    if (result == platform::net::kIoPending) {
      num_packets_read_ = 0;
      return;
    }
    // With a limit of 2, two datagrams are handled in the loop and the third is posted.
    // read_pending_ stays true meanwhile, so StartReading can't overwrite the buffer.
    if (num_packets_read_++ >= yield_after_packets_ || platform::task::Now() > yield_after_) {
      num_packets_read_ = 0;
      platform::task::CurrentRunner()->Post(lifetime_.Guard([this, result] { OnReadComplete(result); }));
      return;
    }
    if (!ProcessReadResult(result)) return;
  }
}

bool QuicNimboPacketReader::ProcessReadResult(int result) {
  read_pending_ = false;
  if (result == 0) result = platform::net::kConnectionClosed;
  if (result < 0) {
    visitor_->OnReadError(result, socket_);
    return false;
  }
  platform::net::EndPoint local;
  platform::net::EndPoint peer;
  socket_->GetLocalAddress(&local);
  socket_->GetPeerAddress(&peer);
  // The view points into the shared read buffer, so the visitor must finish with it or copy it
  // before returning.
  return visitor_->OnPacket(platform::ByteView(read_buffer_->data(), static_cast<size_t>(result)), local, peer);
}

void QuicNimboPacketReader::OnReadComplete(int result) {
  if (ProcessReadResult(result)) StartReading();
}

}  // namespace nimbo
