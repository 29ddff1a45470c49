#pragma once

#include "platform/base/bytes.h"
#include "platform/net/error.h"

namespace platform::net {

class TcpSocket;

// A connected byte stream: TCP itself, or SOCKS5 or TLS over another stream. One read and one write may be outstanding,
// and their buffers must last until the completion.
class Stream {
 public:
  virtual ~Stream() = default;

  // 0 at the end of the stream.
  virtual int Read(std::span<uint8_t> buffer, Completion done) = 0;
  // May take only the first of the bytes.
  virtual int Write(ByteView bytes, Completion done) = 0;

  virtual bool IsConnected() const = 0;
  virtual void Disconnect() = 0;

  // The socket at the bottom, for its addresses and options.
  virtual TcpSocket& tcp() = 0;
};

}  // namespace platform::net
