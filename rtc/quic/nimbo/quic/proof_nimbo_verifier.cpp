#include "rtc/quic/nimbo/quic/proof_nimbo_verifier.h"

#include "platform/system/settings.h"

namespace nimbo {

ProofNimboVerifier::Status ProofNimboVerifier::VerifyCertChain(const std::string& host,
                                                               const platform::quic::CertificateChain& chain,
                                                               const ProofVerifyContextNimbo*,
                                                               std::string* error_details) const {
  const platform::Status verified =
      platform::quic::VerifyCertificateChain(chain, host, platform::system::GetNetworkSettings().ca_file);
  if (verified.ok()) return kSuccess;
  if (error_details) *error_details = verified.error();
  return kFailure;
}

}  // namespace nimbo
