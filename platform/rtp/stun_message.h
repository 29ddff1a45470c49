#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::rtp {

// A STUN message (RFC 5389) with the attributes of ICE (RFC 8445): read from bytes, or built and written with its
// MESSAGE-INTEGRITY and FINGERPRINT.
class StunMessage {
 public:
  enum Type : uint16_t {
    kBindingRequest = 0x0001,
    kBindingIndication = 0x0011,
    kBindingResponse = 0x0101,
    kBindingErrorResponse = 0x0111,
  };
  enum Attribute : uint16_t {
    kMappedAddress = 0x0001,
    kUsername = 0x0006,
    kMessageIntegrity = 0x0008,
    kErrorCode = 0x0009,
    kUnknownAttributes = 0x000A,
    kXorMappedAddress = 0x0020,
    kPriority = 0x0024,
    kUseCandidate = 0x0025,
    kSoftware = 0x8022,
    kFingerprint = 0x8028,
    kIceControlled = 0x8029,
    kIceControlling = 0x802A,
  };
  static constexpr size_t kHeaderSize = 20;
  static constexpr size_t kTransactionIdSize = 12;
  static constexpr uint32_t kMagicCookie = 0x2112A442;

  struct ErrorCode {
    int error_class = 0;
    int number = 0;
    std::string reason;
    int code() const { return error_class * 100 + number; }
  };

  StunMessage() = default;
  StunMessage(uint16_t type, std::string transaction_id) : type_(type), transaction_id_(std::move(transaction_id)) {}

  // None unless the bytes are exactly one well-formed message; integrity and fingerprint are checked separately.
  static std::optional<StunMessage> Parse(std::span<const uint8_t> bytes);
  // Whether the message's MESSAGE-INTEGRITY is the HMAC-SHA1 of what precedes it under the key.
  static bool ValidateIntegrity(std::span<const uint8_t> bytes, const std::string& key);
  static bool ValidateFingerprint(std::span<const uint8_t> bytes);
  static std::string NewTransactionId();

  // Appends MESSAGE-INTEGRITY when a key is given, then FINGERPRINT when asked.
  std::vector<uint8_t> Write(const std::optional<std::string>& integrity_key, bool fingerprint) const;

  uint16_t type() const { return type_; }
  const std::string& transaction_id() const { return transaction_id_; }
  void AddAttribute(uint16_t type, std::vector<uint8_t> value) { attributes_.push_back({type, std::move(value)}); }
  void AddString(uint16_t type, const std::string& value) { AddAttribute(type, {value.begin(), value.end()}); }
  void AddUInt32(uint16_t type, uint32_t value);
  void AddUInt64(uint16_t type, uint64_t value);
  void AddErrorCode(int code, const std::string& reason);
  const std::vector<uint8_t>* Find(uint16_t type) const;
  std::optional<std::string> FindString(uint16_t type) const;
  std::optional<ErrorCode> FindErrorCode() const;
  // Attributes below 0x8000 that this side does not know.
  bool HasUnknownComprehensionRequired() const;
  // "STUN BINDING request" and the like.
  std::string MethodName() const;

 private:
  struct Entry {
    uint16_t type;
    std::vector<uint8_t> value;
  };

  uint16_t type_ = kBindingRequest;
  std::string transaction_id_;
  std::vector<Entry> attributes_;
};

}  // namespace platform::rtp
