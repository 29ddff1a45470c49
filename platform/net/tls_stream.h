#pragma once

#include <memory>

#include "platform/net/stream.h"

namespace platform::net {

// The client side of TLS over a connected stream. The server's certificate must name `host` and lead to an authority
// of the settings' `ca_file`, or else of the system.
class TlsStream final : public Stream {
 public:
  TlsStream(std::unique_ptr<Stream> transport, const std::string& host);
  ~TlsStream() override;

  // kCertificateInvalid when the server is not the one meant.
  int Handshake(Completion done);

  int Read(std::span<uint8_t> buffer, Completion done) override;
  int Write(ByteView bytes, Completion done) override;
  bool IsConnected() const override;
  void Disconnect() override;
  TcpSocket& tcp() override;

 private:
  class Engine;
  const std::unique_ptr<Engine> engine_;
};

}  // namespace platform::net
