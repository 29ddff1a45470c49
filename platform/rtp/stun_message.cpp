/*
 * Reads, checks and writes STUN messages. Parse accepts a datagram only when its header length and
 * attribute sizes fit it exactly, and the two Validate functions call it first so that their own
 * walks stay within bounds. Write lays out header and attributes, then appends the integrity
 * digest and the checksum in that order, because each covers what stands before it. Both are
 * computed with a header length that already counts the attribute being added, and validation has
 * to reproduce that length.
 */
#include "platform/rtp/stun_message.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <zlib.h>

#include <cstring>

#include "platform/base/random.h"
#include "platform/rtp/byte_order.h"

namespace platform::rtp {
namespace {

constexpr size_t kIntegritySize = 20;
constexpr uint32_t kFingerprintXor = 0x5354554E;

void Put16(std::vector<uint8_t>& out, uint16_t v) { out.insert(out.end(), {uint8_t(v >> 8), uint8_t(v)}); }
void Put32(std::vector<uint8_t>& out, uint32_t v) { Put16(out, uint16_t(v >> 16)), Put16(out, uint16_t(v)); }
// Overwrites bytes 2 and 3 of the header in place, so the header must already be written.
void SetLength(std::vector<uint8_t>& out, size_t length) {
  out[2] = static_cast<uint8_t>(length >> 8);
  out[3] = static_cast<uint8_t>(length);
}

bool IsKnown(uint16_t type) {
  switch (type) {
    case StunMessage::kMappedAddress:
    case StunMessage::kUsername:
    case StunMessage::kMessageIntegrity:
    case StunMessage::kErrorCode:
    case StunMessage::kUnknownAttributes:
    case StunMessage::kXorMappedAddress:
    case StunMessage::kPriority:
    case StunMessage::kUseCandidate:
      return true;
    default:
      // Types from 0x8000 up may be ignored by a receiver that does not know them, so they count
      // as known.
      return type >= 0x8000;
  }
}

std::vector<uint8_t> Hmac(std::span<const uint8_t> bytes, const std::string& key) {
  // The buffer has room for the largest digest and is then cut to the length HMAC reports, 20
  // bytes for SHA-1.
  std::vector<uint8_t> digest(EVP_MAX_MD_SIZE);
  unsigned length = 0;
  HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), bytes.data(), bytes.size(), digest.data(), &length);
  digest.resize(length);
  return digest;
}

uint32_t Crc(std::span<const uint8_t> bytes) {
  return static_cast<uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

// Where the attribute of the type begins, walking a message that Parse accepted; 0 when it has none.
size_t OffsetOf(std::span<const uint8_t> bytes, uint16_t wanted) {
  for (size_t at = StunMessage::kHeaderSize; at + 4 <= bytes.size();) {
    const uint16_t type = Read16(&bytes[at]);
    const size_t length = Read16(&bytes[at + 2]);
    if (type == wanted) return at;
    // Values are padded to four bytes, but the length field leaves the padding out: a length of 5
    // takes 8 bytes, so the step is 12.
    at += 4 + (length + 3) / 4 * 4;
  }
  // Zero cannot be mistaken for a position, since attributes start at 20.
  return 0;
}

}  // namespace

std::string StunMessage::NewTransactionId() {
  // Letters and digits, so that the id is also a readable text.
  static constexpr char kCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string id(kTransactionIdSize, ' ');
  for (char& c : id) c = kCharacters[RandomInRange(0, 63)];
  return id;
}

std::optional<StunMessage> StunMessage::Parse(std::span<const uint8_t> bytes) {
  // STUN has the top two bits clear, while RTP version 2 has them as 10, so this alone turns RTP
  // away.
  if (bytes.size() < kHeaderSize || (bytes[0] & 0xC0) != 0) return std::nullopt;
  const size_t length = Read16(&bytes[2]);
  // Equality rather than a bound: trailing bytes after the message are refused as well.
  if (length % 4 != 0 || kHeaderSize + length != bytes.size() || Read32(&bytes[4]) != kMagicCookie) {
    return std::nullopt;
  }
  StunMessage message(Read16(&bytes[0]), std::string(reinterpret_cast<const char*>(&bytes[8]), kTransactionIdSize));
  for (size_t at = kHeaderSize; at < bytes.size();) {
    if (at + 4 > bytes.size()) return std::nullopt;
    const uint16_t type = Read16(&bytes[at]);
    const size_t value_length = Read16(&bytes[at + 2]);
    const size_t padded = (value_length + 3) / 4 * 4;
    if (at + 4 + padded > bytes.size()) return std::nullopt;
    // Only the value itself is stored; its padding is stepped over but not kept.
    message.attributes_.push_back({type, {bytes.begin() + at + 4, bytes.begin() + at + 4 + value_length}});
    at += 4 + padded;
  }
  return message;
}

bool StunMessage::ValidateIntegrity(std::span<const uint8_t> bytes, const std::string& key) {
  if (!Parse(bytes)) return false;
  const size_t at = OffsetOf(bytes, kMessageIntegrity);
  if (at == 0 || Read16(&bytes[at + 2]) != kIntegritySize) return false;
  // The length field counts up to the end of MESSAGE-INTEGRITY, as when it was computed.
  std::vector<uint8_t> covered(bytes.begin(), bytes.begin() + at);
  // With the attribute at 40 the length becomes 40 + 4 + 20 - 20 = 44, even if a FINGERPRINT
  // follows and the received header says 52.
  SetLength(covered, at + 4 + kIntegritySize - kHeaderSize);
  const std::vector<uint8_t> digest = Hmac(covered, key);
  // CRYPTO_memcmp takes the same time wherever the digests differ, so timing does not tell how
  // much of a guess was right.
  return digest.size() == kIntegritySize && CRYPTO_memcmp(digest.data(), &bytes[at + 4], kIntegritySize) == 0;
}

bool StunMessage::ValidateFingerprint(std::span<const uint8_t> bytes) {
  if (!Parse(bytes) || bytes.size() < kHeaderSize + 8) return false;
  // FINGERPRINT has to be the last attribute: four bytes of type and length, four of checksum. The
  // received length already counts it, so unlike above no length is replaced.
  const size_t at = bytes.size() - 8;
  if (Read16(&bytes[at]) != kFingerprint || Read16(&bytes[at + 2]) != 4) return false;
  return (Crc(bytes.first(at)) ^ kFingerprintXor) == Read32(&bytes[at + 4]);
}

std::vector<uint8_t> StunMessage::Write(const std::optional<std::string>& integrity_key, bool fingerprint) const {
  std::vector<uint8_t> out;
  Put16(out, type_);
  // A placeholder for the length, filled in by SetLength below.
  Put16(out, 0);
  Put32(out, kMagicCookie);
  std::string id = transaction_id_;
  // Cuts or zero-pads the id, so that the header is 20 bytes whatever id the message was built
  // with.
  id.resize(kTransactionIdSize, '\0');
  out.insert(out.end(), id.begin(), id.end());
  for (const Entry& entry : attributes_) {
    Put16(out, entry.type);
    Put16(out, static_cast<uint16_t>(entry.value.size()));
    out.insert(out.end(), entry.value.begin(), entry.value.end());
    // Rounding the whole buffer pads this value correctly because the header's 20 bytes are
    // themselves a multiple of four.
    out.resize((out.size() + 3) / 4 * 4, 0);
  }
  if (integrity_key) {
    // Set before hashing, counting the 24 bytes not yet appended. For a message without attributes
    // this gives 20 + 4 + 20 - 20 = 24.
    SetLength(out, out.size() + 4 + kIntegritySize - kHeaderSize);
    const std::vector<uint8_t> digest = Hmac(out, *integrity_key);
    Put16(out, kMessageIntegrity);
    Put16(out, kIntegritySize);
    out.insert(out.end(), digest.begin(), digest.end());
  }
  if (fingerprint) {
    SetLength(out, out.size() + 8 - kHeaderSize);
    const uint32_t crc = Crc(out) ^ kFingerprintXor;
    Put16(out, kFingerprint);
    Put16(out, 4);
    Put32(out, crc);
  }
  // Needed when neither attribute was appended, as the length is still the placeholder then;
  // otherwise it writes the same value again.
  SetLength(out, out.size() - kHeaderSize);
  return out;
}

void StunMessage::AddUInt32(uint16_t type, uint32_t value) {
  std::vector<uint8_t> bytes;
  Put32(bytes, value);
  AddAttribute(type, std::move(bytes));
}

void StunMessage::AddUInt64(uint16_t type, uint64_t value) {
  std::vector<uint8_t> bytes;
  Put32(bytes, static_cast<uint32_t>(value >> 32));
  Put32(bytes, static_cast<uint32_t>(value));
  AddAttribute(type, std::move(bytes));
}

void StunMessage::AddErrorCode(int code, const std::string& reason) {
  // The code is split into hundreds and remainder: 487 is stored as 4 and 87.
  std::vector<uint8_t> bytes = {0, 0, static_cast<uint8_t>(code / 100), static_cast<uint8_t>(code % 100)};
  bytes.insert(bytes.end(), reason.begin(), reason.end());
  AddAttribute(kErrorCode, std::move(bytes));
}

const std::vector<uint8_t>* StunMessage::Find(uint16_t type) const {
  for (const Entry& entry : attributes_) {
    // The first of several attributes with the same type wins. The pointer goes into the message's
    // own list, so adding an attribute may invalidate it.
    if (entry.type == type) return &entry.value;
  }
  return nullptr;
}

std::optional<std::string> StunMessage::FindString(uint16_t type) const {
  const auto* value = Find(type);
  if (!value) return std::nullopt;
  return std::string(value->begin(), value->end());
}

std::optional<StunMessage::ErrorCode> StunMessage::FindErrorCode() const {
  const auto* value = Find(kErrorCode);
  if (!value || value->size() < 4) return std::nullopt;
  // Only the low three bits of the third byte hold the class; the bits above are masked off.
  return ErrorCode{(*value)[2] & 0x07, (*value)[3], std::string(value->begin() + 4, value->end())};
}

bool StunMessage::HasUnknownComprehensionRequired() const {
  for (const Entry& entry : attributes_) {
    if (!IsKnown(entry.type)) return true;
  }
  return false;
}

std::string StunMessage::MethodName() const {
  switch (type_) {
    case kBindingRequest:
      return "STUN BINDING request";
    case kBindingIndication:
      return "STUN BINDING indication";
    case kBindingResponse:
      return "STUN BINDING response";
    case kBindingErrorResponse:
      return "STUN BINDING error response";
    default:
      return "UNKNOWN<" + std::to_string(type_) + ">";
  }
}

}  // namespace platform::rtp
