#pragma once

#include <map>

#include "platform/quic/client_connection.h"
#include "rtc/quic/nimbo/quic/proof_nimbo_verifier.h"
#include "rtc/quic/nimbo/quic/quic_server_id.h"

namespace nimbo {

// What all sessions of a factory share of the handshake: the verifier, and what each server left for the next
// handshake. Network thread.
class QuicCryptoClientConfig {
 public:
  using CachedState = platform::quic::ServerState;

  explicit QuicCryptoClientConfig(ProofNimboVerifier verifier) : verifier_(verifier) {}

  CachedState& LookupOrCreate(const QuicServerId& server_id) { return cached_[server_id]; }
  const ProofNimboVerifier& proof_verifier() const { return verifier_; }

 private:
  ProofNimboVerifier verifier_;
  std::map<QuicServerId, CachedState> cached_;
};

}  // namespace nimbo
