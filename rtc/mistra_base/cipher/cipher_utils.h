#pragma once

#include <openssl/types.h>

#include <array>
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

  // Digests of data that comes in pieces; a context serves one thread at a time. Each step returns whether it
  // succeeded. A context is freed when its owner ends, or earlier by a Delete function.
  using DigestCtx = std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)>;
  using Sha1Digest = std::array<uint8_t, 20>;
  using Md5Digest = std::array<uint8_t, 16>;

  static DigestCtx NewSha1Ctx();
  static bool Sha1Init(const DigestCtx& context);
  static bool Sha1Update(const DigestCtx& context, ByteSpan bytes);
  static bool Sha1Final(const DigestCtx& context, Sha1Digest& digest);
  static void DeleteSha1Ctx(DigestCtx* context) { context->reset(); }

  static DigestCtx NewMd5Ctx();
  static bool Md5Init(const DigestCtx& context);
  static bool Md5Update(const DigestCtx& context, ByteSpan bytes);
  static bool Md5Final(const DigestCtx& context, Md5Digest& digest);
  static void DeleteMd5Ctx(DigestCtx* context) { context->reset(); }
};

}  // namespace mistra
