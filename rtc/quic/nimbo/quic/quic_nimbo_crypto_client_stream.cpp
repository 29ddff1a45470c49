/*
 * Prepares the handshake settings of a connection from a server id, a verify context and the
 * shared crypto config. The factory builds the stream, and Configure then fills in the client
 * config, including a callback that hands the server's chain to the proof verifier. The crypto
 * config is only borrowed and must outlive the stream.
 */
#include "rtc/quic/nimbo/quic/quic_nimbo_crypto_client_stream.h"

#include "platform/system/settings.h"

namespace nimbo {
namespace {

class DefaultCryptoStreamFactory final : public QuicNimboCryptoClientStreamFactory {
 public:
  std::unique_ptr<QuicNimboCryptoClientStream> CreateQuicCryptoClientStream(
      const QuicServerId& server_id, std::unique_ptr<ProofVerifyContextNimbo> context,
      QuicCryptoClientConfig* crypto_config) override {
    return std::make_unique<QuicNimboCryptoClientStream>(server_id, std::move(context), crypto_config);
  }
};

}  // namespace

QuicNimboCryptoClientStreamFactory* QuicNimboCryptoClientStreamFactory::GetDefaultFactory() {
  // Created on first use and never deleted, so the pointer stays valid until the process ends.
  static auto* const factory = new DefaultCryptoStreamFactory;
  return factory;
}

QuicNimboCryptoClientStream::QuicNimboCryptoClientStream(QuicServerId server_id,
                                                         std::unique_ptr<ProofVerifyContextNimbo> context,
                                                         QuicCryptoClientConfig* crypto_config)
    : server_id_(std::move(server_id)), context_(std::move(context)), crypto_config_(crypto_config) {}

void QuicNimboCryptoClientStream::Configure(platform::quic::ClientConfig& config) {
  config.server_name = server_id_.host;
  config.alpn = platform::system::SettingString("quic_alpn", "vykq");
  config.cached = crypto_config_->LookupOrCreate(server_id_);
  // The verifier and the context are captured by value, so the callback doesn't reach back into
  // this stream. The context must not be null here.
  config.verify_chain = [verifier = crypto_config_->proof_verifier(), context = *context_](
                            const platform::quic::CertificateChain& chain,
                            const std::string& host) -> platform::Status {
    std::string details;
    if (verifier.VerifyCertChain(host, chain, &context, &details) == ProofNimboVerifier::kSuccess) return {};
    return platform::Failure{details};
  };
}

}  // namespace nimbo
