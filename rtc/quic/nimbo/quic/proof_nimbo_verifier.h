#pragma once

#include <string>

#include "platform/quic/certificate_check.h"

namespace nimbo {

struct ProofVerifyContextNimbo {
  int cert_verify_flags = 0;
};

// Checks a server's chain and name against the deployment settings' trust file (the system's authorities without
// one). The TLS handshake itself checks the server's signature with the chain's first key.
class ProofNimboVerifier {
 public:
  enum Status { kFailure = 0, kSuccess = 1 };

  Status VerifyCertChain(const std::string& host, const platform::quic::CertificateChain& chain,
                         const ProofVerifyContextNimbo* context, std::string* error_details) const;
};

}  // namespace nimbo
