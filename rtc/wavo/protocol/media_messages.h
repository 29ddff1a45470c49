/*
 * Pairs builders for what the client sends with readers for what the server sends. Request
 * builders are made with a command, response builders with only the body field of the request they
 * answer, and readers open the body under the field of their command. The setters write by field
 * number and return the builder, so calls can be chained.
 */
#pragma once

#include "rtc/wavo/protocol/request.h"
#include "rtc/wavo/records/media_control.h"
#include "rtc/wavo/records/users.h"

// The messages that steer media, and the pieces of a split frame.
namespace wavo {

struct SubscribeRequest {
  struct Builder : RequestBuilderBase<Builder> {
    Builder() : RequestBuilderBase(kCmdSubscribe) {}
    Builder& SetSubscription(const std::set<UserInfo>& users);
  };
};

// Field 1 in both directions: the client's builder writes these values and
// ServerVideoControlRequest compares against them.
enum class VideoControlType : uint32_t { kKeyFrame = 1, kRpsAck = 2 };

// Takes one of the two setters.
struct VideoControlRequest {
  struct Builder : RequestBuilderBase<Builder> {
    Builder() : RequestBuilderBase(kCmdVideoControl) {}
    // Both setters write the type into field 1, which is why they exclude each other.
    Builder& SetKeyFrameRequest(const std::vector<StreamSource>& streams) {
      return Body(1, VideoControlType::kKeyFrame).Body(2, streams);
    }
    Builder& SetRpsAck(const std::vector<RpsAck>& acks);
  };
};

class ServerVideoControlRequest : public BodyReader {
 public:
  ServerVideoControlRequest() : BodyReader(BodyFieldOf(kCmdServerVideoControl)) {}

  // Whether it carries acknowledgements, not key-frame requests.
  bool GetOptions() const { return Get<VideoControlType>(1) == VideoControlType::kRpsAck; }
  // Streams lie in field 2 and acknowledgements in field 3; GetOptions tells which of the two
  // lists to read.
  std::vector<StreamSource> GetKeyFrameRequest() const { return Get<std::vector<StreamSource>>(2); }
  std::vector<RpsAck> GetRpsAck() const;
};

struct ArqRequest {
  struct Builder : RequestBuilderBase<Builder> {
    Builder() : RequestBuilderBase(kCmdArq) {}
    // Takes one request for each message, whereas the server's own message holds a list of them in
    // the same field.
    Builder& SetArq(const ArqRequestData& request) { return Body(1, request); }
  };
};

class ArqResponse : public BodyReader {
 public:
  // Opened under the request's command, since request and answer share a body field.
  ArqResponse() : BodyReader(BodyFieldOf(kCmdArq)) {}
  std::vector<ArqResponseData> GetArq() const { return Get<std::vector<ArqResponseData>>(1); }
};

class ServerArqRequest : public BodyReader {
 public:
  ServerArqRequest() : BodyReader(BodyFieldOf(kCmdServerArq)) {}
  std::vector<ArqRequestData> GetArqs() const { return Get<std::vector<ArqRequestData>>(1); }
};

struct ServerArqResponse {
  struct Builder : ResponseBuilderBase<Builder> {
    // The same body field that ServerArqRequest reads from, so the answer mirrors the request.
    Builder() : ResponseBuilderBase(BodyFieldOf(kCmdServerArq)) {}
    Builder& SetArqResponse(const std::vector<ArqResponseData>& responses) { return Body(1, responses); }
  };
};

struct AuxVideoRequest {
  struct Builder : RequestBuilderBase<Builder> {
    Builder() : RequestBuilderBase(kCmdAuxVideo) {}
    Builder& SetAuxVideoRequestType(AuxVideoRequestType type) { return Body(1, type); }
  };
};

struct AllowSubVideoRequest {
  struct Builder : RequestBuilderBase<Builder> {
    Builder() : RequestBuilderBase(kCmdAllowSubVideo) {}
    Builder& SetAllowed(bool allowed) { return Body(1, allowed); }
  };
};

class StreamingControlRequest : public BodyReader {
 public:
  StreamingControlRequest() : BodyReader(BodyFieldOf(kCmdStreamingControl)) {}
  ControlOptions GetControlOptions() const;
};

// Pieces with the same group id belong to one frame. The total count tells when the group is
// complete, and the index gives the place of this piece in it. Both are raw values from the wire,
// so a range test is up to the caller.
class SubPacketRequest : public BodyReader {
 public:
  SubPacketRequest() : BodyReader(BodyFieldOf(kCmdSubPacket)) {}

  uint32_t GetPacketGroupId() const { return U32(1); }
  uint32_t GetPacketTotalCount() const { return U32(2); }
  uint32_t GetPacketIndex() const { return U32(3); }
  // Raw bytes in a string, which may contain zeros.
  std::string GetPacketBody() const { return Text(4); }
};

// Names both the group and the index, so that pieces are acknowledged one by one.
struct SubPacketResponse {
  struct Builder : ResponseBuilderBase<Builder> {
    Builder() : ResponseBuilderBase(BodyFieldOf(kCmdSubPacket)) {}
    Builder& SetPacketGroupId(uint32_t id) { return Body(1, id); }
    // Field 2 here, although the index is field 3 in the request.
    Builder& SetPacketIndex(uint32_t index) { return Body(2, index); }
  };
};

}  // namespace wavo
