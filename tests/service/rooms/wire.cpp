/*
 * Frames signalling messages and enciphers their bodies. A frame on the wire is an opening brace,
 * two 32-bit lengths, the head, the body and a closing brace. Sealed and Opened pass the body
 * alone through Gcm; the head stays readable, and the nonce is derived from it. ServerKey agrees
 * on a key of the size that Gcm takes, from its own P-256 key and the client's point.
 */
#include "tests/service/rooms/wire.h"

#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>

#include "platform/base/byte_io.h"
#include "platform/base/digest.h"
#include "platform/base/encoding.h"

namespace service::rooms {
namespace {

// Two braces and two lengths of four bytes each.
constexpr size_t kOverhead = 10;
constexpr size_t kNonceSize = 12;

const uint8_t* Raw(std::string_view text) { return reinterpret_cast<const uint8_t*>(text.data()); }

// The head's length in four bytes, then the first eight bytes of the head, padded with zeros if it
// is shorter. Both ends can work this out from the frame, so no nonce is sent.
std::string NonceOf(const Frame& frame) {
  std::string nonce = platform::ToString(platform::ByteWriter().U32(frame.head.size()).Put(frame.head).bytes());
  nonce.resize(kNonceSize);
  return nonce;
}

}  // namespace

// A frame with a head of 5 bytes and a body of 7 is 22 long. Anything that doesn't start with a
// brace has its whole length in the two bytes after the first.
size_t PacketLength(std::string_view stream) {
  if (stream.size() < kOverhead) return 0;
  platform::ByteReader reader(stream.substr(1));
  if (stream.front() != '{') return reader.U16();
  const size_t head = reader.U32();
  return kOverhead + head + reader.U32();
}

std::optional<Frame> Frame::Parse(std::string_view bytes) {
  if (!bytes.starts_with('{') || !bytes.ends_with('}') || PacketLength(bytes) != bytes.size()) return std::nullopt;
  platform::ByteReader reader(bytes.substr(1));
  const size_t head = reader.U32(), body = reader.U32();
  return Frame{std::string(reader.Text(head)), std::string(reader.Text(body))};
}

std::string Frame::Serialize() const {
  return platform::ToString(
      platform::ByteWriter().U8('{').U32(head.size()).U32(body.size()).Put(head).Put(body).U8('}').bytes());
}

Frame Frame::Sealed(const std::string& key) const {
  return key.empty() || body.empty() ? *this : Frame{head, *Gcm(true, key, NonceOf(*this), body)};
}

std::optional<Frame> Frame::Opened(const std::string& key) const {
  if (key.empty()) return *this;
  const auto text = Gcm(false, key, NonceOf(*this), body);
  return text ? std::optional(Frame{head, *text}) : std::nullopt;
}

std::optional<std::string> Gcm(bool seal, const std::string& key, std::string_view nonce, std::string_view input) {
  if (!seal && input.size() < kTagLength) return std::nullopt;
  // Opening 20 bytes leaves 12 of text and 8 of tag.
  const int size = static_cast<int>(input.size()) - (seal ? 0 : kTagLength);
  std::string text(size, 0), tag = seal ? std::string(kTagLength, 0) : std::string(input.substr(size));
  auto* out = reinterpret_cast<uint8_t*>(text.data());
  const std::shared_ptr<EVP_CIPHER_CTX> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int written = 0;
  // OpenSSL takes both pointers without a length: the key must have 16 bytes and the nonce 12, the
  // default for GCM.
  EVP_CipherInit_ex(context.get(), EVP_aes_128_gcm(), nullptr, Raw(key), Raw(nonce), seal);
  EVP_CipherUpdate(context.get(), out, &written, Raw(input), size);
  // The tag has to be set before the final call, which compares it and fails on a mismatch.
  if (!seal) EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagLength, tag.data());
  if (EVP_CipherFinal_ex(context.get(), out + written, &written) <= 0) return std::nullopt;
  if (!seal) return text;
  EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagLength, tag.data());
  return text + tag;
}

ServerKey::ServerKey() : key_(EVP_EC_gen("P-256"), EVP_PKEY_free) {
  // A compressed point has 33 bytes, so PublicHex gives 66 digits.
  EVP_PKEY_set_utf8_string_param(key_.get(), OSSL_PKEY_PARAM_EC_POINT_CONVERSION_FORMAT, "compressed");
}

std::string ServerKey::PublicHex() const {
  uint8_t point[65];
  size_t size = 0;
  EVP_PKEY_get_octet_string_param(key_.get(), OSSL_PKEY_PARAM_PUB_KEY, point, sizeof point, &size);
  return platform::HexEncode({point, size}, platform::LetterCase::kUpper);
}

std::string ServerKey::Agree(const std::string& client_point) const {
  const std::shared_ptr<EVP_PKEY> peer(EVP_PKEY_new(), EVP_PKEY_free);
  const std::shared_ptr<EVP_PKEY_CTX> context(EVP_PKEY_CTX_new(key_.get(), nullptr), EVP_PKEY_CTX_free);
  uint8_t x[32];
  size_t size = sizeof x;
  // The peer needs the curve's parameters before it can take an encoded point. The first step that
  // fails ends the chain.
  const bool agreed = EVP_PKEY_copy_parameters(peer.get(), key_.get()) > 0 &&
                      EVP_PKEY_set1_encoded_public_key(peer.get(), Raw(client_point), client_point.size()) > 0 &&
                      EVP_PKEY_derive_init(context.get()) > 0 &&
                      EVP_PKEY_derive_set_peer(context.get(), peer.get()) > 0 &&
                      EVP_PKEY_derive(context.get(), x, &size) > 0;
  // MD5 turns the shared x coordinate into the 16 bytes of an AES-128 key.
  return agreed ? platform::ToString(platform::Md5({x, size})) : "";
}

}  // namespace service::rooms
