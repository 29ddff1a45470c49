#pragma once

#include <deque>
#include <memory>

#include "platform/net/stream.h"
#include "platform/task/weak.h"

namespace platform::net {

// The read loop and the send queue over a connected stream. Its handlers are never called from inside one of its own
// functions, and may destroy it.
class Connection {
 public:
  struct Handlers {
    // Gets all that has arrived and is not yet consumed, and returns how much of that it consumes. It is called again
    // at once for the rest, unless it returned 0.
    UniqueFunction<size_t(ByteView received)> on_data;
    // The last call: kConnectionClosed at the end of the stream, kMessageTooBig when more than `max_unconsumed` bytes
    // were left waiting, kOk after CloseAfterSending, or the stream's error.
    Completion on_closed;
  };

  Connection(std::unique_ptr<Stream> stream, Handlers handlers, size_t max_unconsumed = size_t{32} << 20);

  void Send(ByteView bytes);
  // Accepted by Send and not yet by the stream.
  size_t queued_bytes() const { return queued_bytes_; }
  void CloseAfterSending();

  Stream& stream() { return *stream_; }

 private:
  void ReadMore();
  bool OnRead(int result);
  void WriteMore();
  bool OnWritten(int result);
  void CloseSoon(int result);
  void Close(int result);

  const std::shared_ptr<Handlers> handlers_;
  const size_t max_unconsumed_;
  Bytes received_;
  size_t received_size_ = 0;
  std::deque<Bytes> queue_;
  size_t front_written_ = 0;
  size_t queued_bytes_ = 0;
  bool writing_ = false;
  bool closing_ = false;
  bool closed_ = false;
  const std::unique_ptr<Stream> stream_;
  task::Lifetime lifetime_;
};

}  // namespace platform::net
