/*
 * Gives named access to the numbered fields in the heads of received frames. A signal server's
 * head is read directly. An access server's head is an envelope: field 1 tells the type, and a
 * further field, chosen by HeadFieldOf, holds the actual head as a nested message.
 * AccessHeaderMessage looks that message up and builds the matching reader around it.
 */
#pragma once

#include "rtc/wavo/protocol/reader.h"
#include "rtc/wavo/records/environment.h"

// The heads of received frames.
namespace wavo {

// Counts up from 1, so kChannel is 5. The values are compared with what comes off the wire and
// also yield field numbers, so a new type can't be put in the middle.
enum class HeadType : int32_t { kC2SRequest = 1, kC2SResponse, kS2CRequest, kS2CResponse, kChannel };

// The field of an access head that holds the head of this type.
constexpr int HeadFieldOf(HeadType type) { return static_cast<int>(type) + 1; }

// The fallback text for error reasons and return messages.
inline constexpr char kUnknownReason[] = "unknown";

// Of a signal server's frame.
class SignalHeaderMessage : public MessageReader {
 public:
  uint32_t GetSeq() const { return U32(1); }
  uint32_t GetCmd() const { return U32(2); }
  // The numbering differs from the access heads: the id is field 4 and the error code 5 here, but
  // 3 and 4 in AccessC2SResponse.
  uint64_t GetTinyid() const { return U64(4); }
  int32_t GetErrorCode() const { return I32(5); }
  std::string GetErrorReason() const { return Text(6, kUnknownReason); }
  // Seconds.
  uint32_t GetOverloadNoRetryTime() const { return U32(8); }
};

class AccessC2SResponse : public MessageReader {
 public:
  using MessageReader::MessageReader;

  uint32_t GetSeq() const { return U32(1); }
  uint32_t GetCmd() const { return U32(2); }
  uint64_t GetTinyid() const { return U64(3); }
  int32_t GetErrorCode() const { return I32(4); }
  std::string GetErrorReason() const { return Text(5, kUnknownReason); }
  // Address and port count only together, so one without the other is reported as absent.
  bool HasClientIP() const { return Has(6) && Has(7); }
  // The port is cut to its low 16 bits: 65616 would come out as 80.
  net::EndPoint GetClientIP() const { return {CreateAddress(U32(6)), static_cast<uint16_t>(U32(7))}; }
};

class AccessS2CRequest : public MessageReader {
 public:
  using MessageReader::MessageReader;

  uint32_t GetSeq() const { return U32(1); }
  uint32_t GetCmd() const { return U32(2); }
  uint64_t GetTinyid() const { return U64(3); }
  uint32_t GetRoomId() const { return U32(4); }
  uint32_t GetRoomIndex() const { return U32(5); }
  bool HasLocationId() const { return Has(6); }
  uint32_t GetLocationId() const { return U32(6); }
};

// Of a custom message.
class AccessChannelHeader : public MessageReader {
 public:
  using MessageReader::MessageReader;

  // The field numbers of this class match those that ChannelBuilderBase writes, so a change to one
  // needs the same change to the other.
  uint32_t GetStreamId() const { return U32(1); }
  uint32_t GetSeq() const { return U32(2); }
  uint32_t GetCmd() const { return U32(3); }
  uint64_t GetTinyid() const { return U64(4); }
  uint32_t GetRoomId() const { return U32(5); }
  uint32_t GetRoomIndex() const { return U32(6); }
  bool HasLocationId() const { return Has(7); }
  uint32_t GetLocationId() const { return U32(7); }
  std::string GetKey() const { return Text(8); }
  bool GetReliable() const { return Flag(9); }
  bool GetOrdered() const { return Flag(10); }
  uint32_t GetStreamSeq() const { return U32(11); }
  int32_t GetReturnCode() const { return I32(100); }
  std::string GetReturnMsg() const { return Text(101, kUnknownReason); }
};

// Of an access server's frame: one of the three above, by its type.
class AccessHeaderMessage : public MessageReader {
 public:
  // The declared type. The Has methods don't consult it; they look for the nested head itself.
  HeadType GetType() const { return Get<HeadType>(1); }
  bool HasC2SResponse() const { return Inner(HeadType::kC2SResponse) != nullptr; }
  AccessC2SResponse GetC2SResponse() const { return AccessC2SResponse(Inner(HeadType::kC2SResponse)); }
  bool HasS2CRequest() const { return Inner(HeadType::kS2CRequest) != nullptr; }
  AccessS2CRequest GetS2CRequest() const { return AccessS2CRequest(Inner(HeadType::kS2CRequest)); }
  bool HasChannelHeader() const { return Inner(HeadType::kChannel) != nullptr; }
  AccessChannelHeader GetChannelHeader() const { return AccessChannelHeader(Inner(HeadType::kChannel)); }

 private:
  // Null when that head is absent, which the Has methods rely on. Field 1 is taken by the type,
  // hence the shift by one: kC2SResponse is 2 and lies in field 3, kChannel is 5 and lies in field
  // 6.
  std::shared_ptr<pb::PbBase> Inner(HeadType type) const { return Nested(HeadFieldOf(type)); }
};

}  // namespace wavo
