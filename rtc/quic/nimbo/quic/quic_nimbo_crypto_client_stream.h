#pragma once

#include <memory>
#include <string>

#include "platform/quic/client_connection.h"
#include "rtc/quic/nimbo/quic/quic_crypto_client_config.h"

namespace nimbo {

// The client's half of the TLS handshake of one connection: what it offers (name, protocol, cached state) and how the
// server's chain is judged. Network thread.
class QuicNimboCryptoClientStream {
 public:
  QuicNimboCryptoClientStream(QuicServerId server_id, std::unique_ptr<ProofVerifyContextNimbo> context,
                              QuicCryptoClientConfig* crypto_config);

  // The handshake settings of the connection.
  void Configure(platform::quic::ClientConfig& config);
  void OnHelloSent() { ++num_sent_client_hellos_; }
  int num_sent_client_hellos() const { return num_sent_client_hellos_; }

 private:
  const QuicServerId server_id_;
  const std::unique_ptr<ProofVerifyContextNimbo> context_;
  QuicCryptoClientConfig* const crypto_config_;
  int num_sent_client_hellos_ = 0;
};

class QuicNimboCryptoClientStreamFactory {
 public:
  virtual ~QuicNimboCryptoClientStreamFactory() = default;
  virtual std::unique_ptr<QuicNimboCryptoClientStream> CreateQuicCryptoClientStream(
      const QuicServerId& server_id, std::unique_ptr<ProofVerifyContextNimbo> context,
      QuicCryptoClientConfig* crypto_config) = 0;
  static QuicNimboCryptoClientStreamFactory* GetDefaultFactory();
};

}  // namespace nimbo
