#pragma once

#include <openssl/types.h>

#include <memory>
#include <optional>
#include <string>

#include "rtc/mistra_base/buffer/copy_on_write_buffer.h"

namespace mistra {

class CipherUtils {
 public:
  // Strict: padded, and without line breaks. Empty on any error.
  static CopyOnWriteBuffer Base64Decoded(ByteSpan text);
  // Nothing for empty input.
  static std::optional<std::string> Base64Encoded(ByteSpan bytes);

  // Recovers what the private key enciphered in PKCS #1 v1.5 blocks, up to the first block that fails.
  static CopyOnWriteBuffer RsaPublicDecrypt(ByteSpan data, ByteSpan pem_public_key);
};

// A digest of data that comes in pieces. One thread at a time.
class DigestContext {
 public:
  static DigestContext NewSha1Ctx();
  static DigestContext NewMd5Ctx();

  void Update(ByteSpan bytes);
  // The raw digest; empty if a step has failed.
  std::string Final();

 private:
  explicit DigestContext(const EVP_MD* algorithm);

  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context_;  // Null after a failure.
};

}  // namespace mistra
