#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/result.h"

namespace platform::quic {

// Certificates in DER, the server's own first.
using CertificateChain = std::vector<std::string>;

// Whether the chain leads to an authority of the trust file (the system's authorities when it is empty) and its first
// certificate names the host. The failure says why not.
Status VerifyCertificateChain(const CertificateChain& chain, const std::string& host,
                              const std::filesystem::path& trust_file);

}  // namespace platform::quic
