/*
 * Checks STUN binding requests and builds the signed success response. ReadBindingRequest walks
 * the attributes once, noting where integrity and fingerprint stand, then tests the fingerprint,
 * asks the caller for the key that belongs to the username and tests the integrity.
 * WriteBindingResponse appends the same two attributes in the order they are computed. Both rely
 * on Covered, since each checksum is taken over a header whose length already counts the attribute
 * that carries it.
 */
#include "tests/service/skarn/stun_answerer.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <zlib.h>

namespace service::skarn {
namespace {

constexpr uint32_t kCookie = 0x2112A442;
constexpr uint16_t kUsername = 0x0006, kIntegrity = 0x0008, kXorMapped = 0x0020, kFingerprint = 0x8028;

uint16_t Get16(const std::string& s, size_t at) {
  // Without the casts a signed char of 0x80 or more would sign-extend and spoil the upper bits.
  return static_cast<uint16_t>(uint8_t(s[at]) << 8 | uint8_t(s[at + 1]));
}
uint32_t Get32(const std::string& s, size_t at) { return uint32_t{Get16(s, at)} << 16 | Get16(s, at + 2); }
void Put16(std::string& s, uint32_t v) { s += char(v >> 8), s += char(v); }
void Put32(std::string& s, uint32_t v) { Put16(s, v >> 16), Put16(s, v & 0xFFFF); }

std::string Hmac(const std::string& data, const std::string& key) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
       data.size(), digest, &length);
  return std::string(reinterpret_cast<char*>(digest), length);
}

uint32_t Crc(const std::string& data) {
  return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()))) ^
         0x5354554E;
}

// With the length field set as if the message ended `extra` bytes after `end`.
std::string Covered(const std::string& message, size_t end, size_t extra) {
  std::string covered = message.substr(0, end);
  // The length field leaves out the 20-byte header. A response of 32 bytes about to get its
  // 24-byte integrity attribute is hashed with length 36.
  covered[2] = static_cast<char>((end + extra - 20) >> 8);
  covered[3] = static_cast<char>(end + extra - 20);
  return covered;
}

}  // namespace

bool LooksLikeStun(const std::string& datagram) {
  // The two top bits are zero in STUN, while RTP and RTCP set the first of them for version 2.
  return datagram.size() >= 20 && (uint8_t(datagram[0]) & 0xC0) == 0 && Get32(datagram, 4) == kCookie;
}

std::optional<BindingRequest> ReadBindingRequest(
    const std::string& datagram, const std::function<std::optional<std::string>(const std::string&)>& key_of) {
  if (!LooksLikeStun(datagram) || Get16(datagram, 0) != 0x0001 || Get16(datagram, 2) + 20u != datagram.size()) {
    return std::nullopt;
  }
  BindingRequest request{datagram.substr(8, 12), {}};
  std::optional<size_t> integrity, fingerprint;
  for (size_t at = 20; at + 4 <= datagram.size();) {
    const uint16_t type = Get16(datagram, at), length = Get16(datagram, at + 2);
    if (at + 4 + length > datagram.size()) return std::nullopt;
    if (type == kUsername) request.username = datagram.substr(at + 4, length);
    // An integrity or fingerprint of the wrong size counts as absent, which refuses the request
    // after the loop.
    if (type == kIntegrity && length == 20) integrity = at;
    if (type == kFingerprint && length == 4) fingerprint = at;
    // Values are padded to four bytes: one of length 5 takes 4 + 8 = 12 bytes in all.
    at += 4 + (length + 3u) / 4 * 4;
  }
  // The fingerprint, 4 bytes of header and 4 of CRC, has to be the last attribute.
  if (!integrity || !fingerprint || *fingerprint + 8 != datagram.size()) return std::nullopt;
  if (Crc(Covered(datagram, *fingerprint, 8)) != Get32(datagram, *fingerprint + 4)) return std::nullopt;
  const std::optional<std::string> key = key_of(request.username);
  if (!key) return std::nullopt;
  // Integrity is computed as if the message ended with it, so the fingerprint that follows is not
  // counted.
  const std::string expected = Hmac(Covered(datagram, *integrity, 24), *key);
  if (expected.size() != 20 || CRYPTO_memcmp(expected.data(), datagram.data() + *integrity + 4, 20) != 0) {
    return std::nullopt;
  }
  return request;
}

std::string WriteBindingResponse(const BindingRequest& request, const platform::net::EndPoint& mapped,
                                 const std::string& key) {
  std::string message;
  Put16(message, 0x0101);
  Put16(message, 0);
  Put32(message, kCookie);
  message += request.transaction_id;
  Put16(message, kXorMapped);
  Put16(message, 8);
  const auto address = mapped.address.bytes();
  Put16(message, 0x01);
  // Port and address are XORed with the cookie, the port with its upper half: 3478 (0x0D96)
  // becomes 0x2C84.
  Put16(message, mapped.port ^ (kCookie >> 16));
  Put32(message,
        (uint32_t{address[0]} << 24 | uint32_t{address[1]} << 16 | uint32_t{address[2]} << 8 | address[3]) ^ kCookie);
  // Computed before the attribute's own header is appended, because the digest covers just what
  // precedes it.
  const std::string digest = Hmac(Covered(message, message.size(), 24), key);
  Put16(message, kIntegrity);
  Put16(message, 20);
  message += digest;
  const uint32_t crc = Crc(Covered(message, message.size(), 8));
  Put16(message, kFingerprint);
  Put16(message, 4);
  Put32(message, crc);
  // Replaces the zero written at the start, now that the full size is known.
  message[2] = static_cast<char>((message.size() - 20) >> 8);
  message[3] = static_cast<char>(message.size() - 20);
  return message;
}

}  // namespace service::skarn
