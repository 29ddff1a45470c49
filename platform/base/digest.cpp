#include "platform/base/digest.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <zlib.h>

#include <cstdlib>

#include "platform/base/encoding.h"

namespace platform {
namespace {

// These fail only when OpenSSL itself is unusable, and a digest of zeros must never pass for a real one.
template <size_t kSize>
std::array<uint8_t, kSize> Digest(const EVP_MD* algorithm, ByteView bytes) {
  std::array<uint8_t, kSize> digest{};
  if (!EVP_Digest(bytes.data(), bytes.size(), digest.data(), nullptr, algorithm, nullptr)) std::abort();
  return digest;
}

template <size_t kSize>
std::array<uint8_t, kSize> Hmac(const EVP_MD* algorithm, ByteView key, ByteView bytes) {
  std::array<uint8_t, kSize> digest{};
  if (key.empty()) key = "";  // A null key means something else to OpenSSL.
  if (!HMAC(algorithm, key.data(), static_cast<int>(key.size()), bytes.data(), bytes.size(), digest.data(), nullptr)) {
    std::abort();
  }
  return digest;
}

}  // namespace

std::array<uint8_t, 16> Md5(ByteView bytes) { return Digest<16>(EVP_md5(), bytes); }
std::array<uint8_t, 20> Sha1(ByteView bytes) { return Digest<20>(EVP_sha1(), bytes); }
std::array<uint8_t, 32> Sha256(ByteView bytes) { return Digest<32>(EVP_sha256(), bytes); }
std::array<uint8_t, 20> HmacSha1(ByteView key, ByteView bytes) { return Hmac<20>(EVP_sha1(), key, bytes); }
std::array<uint8_t, 32> HmacSha256(ByteView key, ByteView bytes) { return Hmac<32>(EVP_sha256(), key, bytes); }
uint32_t Crc32(ByteView bytes) { return crc32_z(0, bytes.data(), bytes.size()); }

std::string Md5Hex(ByteView bytes) { return HexEncode(Md5(bytes)); }
std::string Sha256Hex(ByteView bytes) { return HexEncode(Sha256(bytes)); }

}  // namespace platform
