/*
 * Passes one stream's reads and writes through to the session's connection and turns its answers
 * into 0, -1 or a count. A write that leaves bytes waiting stores its callback, and OnCanWrite
 * runs it once the connection holds no unsent bytes of the stream. The delegate hears of readable
 * data until one of the two close paths takes it away, so one delegate is told of a close at most
 * once.
 */
#include "rtc/quic/nimbo/quic/quic_nimbo_client_stream.h"

#include <utility>

#include "platform/net/error.h"
#include "rtc/quic/nimbo/quic/quic_nimbo_client_session.h"

namespace nimbo {

int QuicNimboClientStream::WriteStreamData(platform::ByteView data, bool fin, CompletionCallback done) {
  const size_t waiting = session_->connection().WriteStream(id_, data, fin);
  if (waiting == 0) return 0;
  write_done_ = std::move(done);
  return -1;
}

int QuicNimboClientStream::WritevStreamData(const std::vector<platform::ByteView>& buffers, bool fin,
                                            CompletionCallback done) {
  size_t waiting = 0;
  for (size_t i = 0; i < buffers.size(); ++i) {
    // Only the last buffer carries fin: with three buffers and fin set, i = 2 ends the stream and
    // the first two leave it open.
    waiting = session_->connection().WriteStream(id_, buffers[i], fin && i + 1 == buffers.size());
  }
  if (waiting == 0) return 0;
  write_done_ = std::move(done);
  return -1;
}

int QuicNimboClientStream::Read(uint8_t* buffer, int length) {
  // The length must not be negative, since the cast would turn it into a huge span.
  const int result = session_->connection().ReadStream(id_, std::span(buffer, static_cast<size_t>(length)));
  return result == platform::net::kIoPending ? -1 : result;
}

bool QuicNimboClientStream::IsDoneReading() const { return session_->connection().IsDoneReading(id_); }
bool QuicNimboClientStream::HasBytesToRead() const { return session_->connection().HasBytesToRead(id_); }
bool QuicNimboClientStream::HasBufferedData() const { return session_->connection().UnsentBytes(id_) > 0; }
bool QuicNimboClientStream::HasUnackedData() const { return session_->connection().UnackedBytes(id_) > 0; }

void QuicNimboClientStream::SetDelegate(Delegate* delegate) { delegate_ = delegate; }

void QuicNimboClientStream::OnDataAvailable() {
  if (delegate_ && HasBytesToRead()) delegate_->OnDataAvailable();
}

void QuicNimboClientStream::OnCanWrite() {
  if (HasBufferedData() || !write_done_) return;
  // The slot is emptied before the call, so the callback can start a new write and store its own
  // callback.
  std::exchange(write_done_, nullptr)(0);
}

void QuicNimboClientStream::OnClose() {
  if (Delegate* delegate = std::exchange(delegate_, nullptr)) {
    delegate->OnClosed(kStreamClosed, kStream);
  }
}

void QuicNimboClientStream::OnConnectionClosed(int error, bool by_peer) {
  if (Delegate* delegate = std::exchange(delegate_, nullptr)) {
    delegate->OnClosed(error, by_peer ? kPeer : kSelf);
  }
}

}  // namespace nimbo
