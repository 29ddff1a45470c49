#include "rtc/wavo/crypto/ecdh_key_generator.h"

#include <openssl/ec.h>
#include <openssl/evp.h>

#include "platform/base/digest.h"
#include "platform/base/encoding.h"
#include "rtc/mistra_base/cipher/openssl_ptr.h"

namespace wavo {
namespace {

constexpr size_t kCoordinateSize = 32;
constexpr uint8_t kCompressedEvenY = 0x02;

}  // namespace

bool EcdhKeyGenerator::Generate(const std::string& peer_key_hex, std::string* shared_key, std::string* public_key) {
  const auto peer_key = platform::HexDecode(peer_key_hex);
  EcdhKeyGenerator generator;
  return generator.GenereatePublicKey(public_key) && peer_key && generator.GenerateSharedKey(shared_key, *peer_key);
}

bool EcdhKeyGenerator::GenereatePublicKey(std::string* public_key) {
  key_.reset(EVP_EC_gen("P-256"), EVP_PKEY_free);
  // The point comes as a form byte, x and y.
  std::array<uint8_t, 1 + 2 * kCoordinateSize> point{};
  size_t size = 0;
  if (!key_ || !EVP_PKEY_get_octet_string_param(key_.get(), "encoded-pub-key", point.data(), point.size(), &size)) {
    return false;
  }
  if (size == point.size()) point.front() = kCompressedEvenY | (point.back() & 1);
  public_key->assign(point.begin(), point.begin() + 1 + kCoordinateSize);
  return true;
}

bool EcdhKeyGenerator::GenerateSharedKey(std::string* shared_key, ByteSpan peer_key) const {
  if (!key_ || peer_key.empty()) return false;
  const auto peer = mistra::Own(EVP_PKEY_new(), EVP_PKEY_free);
  const auto context = mistra::Own(EVP_PKEY_CTX_new(key_.get(), nullptr), EVP_PKEY_CTX_free);
  std::array<uint8_t, kCoordinateSize> secret{};
  size_t size = secret.size();
  const bool agreed = peer && context && EVP_PKEY_copy_parameters(peer.get(), key_.get()) > 0 &&
                      EVP_PKEY_set1_encoded_public_key(peer.get(), peer_key.data(), peer_key.size()) > 0 &&
                      EVP_PKEY_derive_init(context.get()) > 0 &&
                      EVP_PKEY_derive_set_peer(context.get(), peer.get()) > 0 &&
                      EVP_PKEY_derive(context.get(), secret.data(), &size) > 0;
  if (agreed) *shared_key = platform::ToString(platform::Md5(secret));
  return agreed;
}

}  // namespace wavo
