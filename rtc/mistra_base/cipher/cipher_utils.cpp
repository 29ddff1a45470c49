#include "rtc/mistra_base/cipher/cipher_utils.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include "platform/base/encoding.h"
#include "rtc/mistra_base/cipher/openssl_ptr.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra {
namespace {

void LogOpenSslError() {
  const unsigned long code = ERR_get_error();
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  MISTRA_LOG(kError, "Cannot read the RSA public key, error {}: {}", code, text);
  ERR_clear_error();
}

CipherUtils::DigestCtx NewContext() { return {EVP_MD_CTX_new(), EVP_MD_CTX_free}; }

bool Begin(EVP_MD_CTX* context, const EVP_MD* algorithm) { return context && EVP_DigestInit(context, algorithm) == 1; }

bool Feed(EVP_MD_CTX* context, ByteSpan bytes) {
  return EVP_MD_CTX_get0_md(context) && EVP_DigestUpdate(context, bytes.data(), bytes.size()) == 1;
}

// The size tells a context of the other kind, whose digest might not fit.
bool Finish(EVP_MD_CTX* context, std::span<uint8_t> digest) {
  const EVP_MD* algorithm = EVP_MD_CTX_get0_md(context);
  return algorithm && EVP_MD_get_size(algorithm) == std::ssize(digest) &&
         EVP_DigestFinal(context, digest.data(), nullptr) == 1;
}

}  // namespace

CopyOnWriteBuffer CipherUtils::Base64Decoded(ByteSpan text) {
  if (text.size() % 4 != 0) {
    MISTRA_LOG(kError, "Invalid encoded_len, must be a multiple of 4.");
    return {};
  }
  const auto bytes = platform::Base64Decode(AsText(text));
  if (!bytes || AsText(text).find_first_of(" \t\r\n\v\f") != std::string_view::npos) {
    MISTRA_LOG(kError, "Invalid base64 data.");
    return {};
  }
  return CopyOnWriteBuffer(*bytes);
}

std::optional<std::string> CipherUtils::Base64Encoded(ByteSpan bytes) {
  if (!bytes.empty()) return platform::Base64Encode(bytes);
  MISTRA_LOG(kError, "Invalid base64 data.");
  return std::nullopt;
}

CopyOnWriteBuffer CipherUtils::RsaPublicDecrypt(ByteSpan data, ByteSpan pem_public_key) {
  const auto pem = Own(BIO_new_mem_buf(pem_public_key.data(), static_cast<int>(pem_public_key.size())), BIO_free);
  const auto key = Own(pem ? PEM_read_bio_PUBKEY(pem.get(), nullptr, nullptr, nullptr) : nullptr, EVP_PKEY_free);
  const auto context = Own(key ? EVP_PKEY_CTX_new(key.get(), nullptr) : nullptr, EVP_PKEY_CTX_free);
  if (!context || EVP_PKEY_verify_recover_init(context.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) != 1) {
    LogOpenSslError();
    return {};
  }

  const size_t block_size = EVP_PKEY_get_size(key.get());
  CopyOnWriteBuffer plain(data.size());
  size_t plain_size = 0;
  for (; data.size() >= block_size; data = data.subspan(block_size)) {
    size_t size = block_size;
    if (EVP_PKEY_verify_recover(context.get(), plain.MutableData() + plain_size, &size, data.data(), block_size) != 1)
      break;
    plain_size += size;
  }
  ERR_clear_error();
  plain.SetSize(plain_size);
  return plain;
}

CipherUtils::DigestCtx CipherUtils::NewSha1Ctx() { return NewContext(); }
bool CipherUtils::Sha1Init(const DigestCtx& context) { return Begin(context.get(), EVP_sha1()); }
bool CipherUtils::Sha1Update(const DigestCtx& context, ByteSpan bytes) { return Feed(context.get(), bytes); }
bool CipherUtils::Sha1Final(const DigestCtx& context, Sha1Digest& digest) { return Finish(context.get(), digest); }

CipherUtils::DigestCtx CipherUtils::NewMd5Ctx() { return NewContext(); }
bool CipherUtils::Md5Init(const DigestCtx& context) { return Begin(context.get(), EVP_md5()); }
bool CipherUtils::Md5Update(const DigestCtx& context, ByteSpan bytes) { return Feed(context.get(), bytes); }
bool CipherUtils::Md5Final(const DigestCtx& context, Md5Digest& digest) { return Finish(context.get(), digest); }

}  // namespace mistra
