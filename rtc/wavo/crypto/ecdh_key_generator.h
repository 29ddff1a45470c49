#pragma once

#include <openssl/types.h>

#include <memory>
#include <string>

#include "rtc/wavo/aliases.h"

namespace wavo {

// Agrees a key with the server on the curve P-256. Keys are raw bytes; a failure leaves its output as it was.
class EcdhKeyGenerator {
 public:
  // Both steps with a fresh key pair.
  static bool Generate(const std::string& peer_key_hex, std::string* shared_key, std::string* public_key);

  // Makes a new key pair and gives its point in compressed form.
  bool GenereatePublicKey(std::string* public_key);
  // The MD5 digest of the shared point's x coordinate.
  bool GenerateSharedKey(std::string* shared_key, ByteSpan peer_key) const;

 private:
  std::shared_ptr<EVP_PKEY> key_;
};

}  // namespace wavo
