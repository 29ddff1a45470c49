#pragma once

#include "rtc/wavo/protocol/commands.h"
#include "rtc/wavo/protocol/heads.h"

// What all builders stand on. A builder is good for one message. Setting a field twice writes it twice, and the servers
// take the last.
namespace wavo {

using EncoderPtr = std::shared_ptr<pb::PbEncoder>;

inline constexpr uint32_t kAllPrivileges = 255;

// A framed request, still in the clear.
class SignalRequestBase {
 public:
  SignalRequestBase(Command command, uint32_t seq, CopyOnWriteBuffer frame)
      : command_(command), seq_(seq), frame_(std::move(frame)) {}

  Command GetCmd() const { return command_; }
  uint32_t GetSeq() const { return seq_; }
  CopyOnWriteBuffer TakeBuffer() { return std::move(frame_); }

 private:
  Command command_;
  uint32_t seq_;
  CopyOnWriteBuffer frame_;
};

// Frames for an access server. A body field of 0 leaves the body with the application id alone.
CopyOnWriteBuffer BuildAccessFrame(HeadType type, EncoderPtr head, EncoderPtr body, int body_field,
                                   uint32_t sdk_app_id);
inline CopyOnWriteBuffer BuildC2SRequest(EncoderPtr head, EncoderPtr body, int body_field, uint32_t sdk_app_id) {
  return BuildAccessFrame(HeadType::kC2SRequest, std::move(head), std::move(body), body_field, sdk_app_id);
}

// Writes the values as the fields `first`, `first + 1` and so on.
template <class... Values>
void SetFields(pb::PbBase& message, int first, const Values&... values) {
  (pb::Set(message, first++, values), ...);
}

inline void SetUnlessEmpty(pb::PbBase& message, int field, const std::string& text) {
  if (!text.empty()) message.SetString(field, text);
}

// A head and a body, written by setters that chain.
template <class Derived>
class MessageBuilder {
 protected:
  Derived& self() { return static_cast<Derived&>(*this); }
  Derived& Head(int field, const auto& value) {
    pb::Set(*head_, field, value);
    return self();
  }
  Derived& Body(int field, const auto& value) {
    pb::Set(*body_, field, value);
    return self();
  }
  Derived& BodyUnlessEmpty(int field, const std::string& text) { return text.empty() ? self() : Body(field, text); }
  Derived& BodyUnlessZero(int field, uint32_t value) { return value == 0 ? self() : Body(field, value); }
  template <class T>
  Derived& Keep(T& member, const T& value) {
    member = value;
    return self();
  }

  const EncoderPtr head_ = std::make_shared<pb::PbEncoder>();
  const EncoderPtr body_ = std::make_shared<pb::PbEncoder>();
};

// For a request to the access server.
template <class Derived>
class RequestBuilderBase : public MessageBuilder<Derived> {
 public:
  Derived& SetSdkAppId(uint32_t id) { return this->Keep(sdk_app_id_, id); }
  Derived& SetSeq(uint32_t seq) { return this->Head(1, seq_ = seq); }
  Derived& SetTinyId(uint64_t id) { return this->Head(3, tiny_id_ = id); }
  Derived& SetRoomId(uint32_t id) { return this->Head(4, room_id_ = id); }
  Derived& SetRoomIndex(uint32_t index) { return this->Head(5, index); }
  Derived& SetLocationId(uint32_t id) { return this->Head(6, id); }

  SignalRequestBase Build() const {
    return {command_, seq_, BuildC2SRequest(this->head_, this->body_, BodyFieldOf(command_), sdk_app_id_)};
  }

 protected:
  explicit RequestBuilderBase(Command command) : command_(command) { pb::Set(*this->head_, 2, command); }

  const Command command_;
  uint32_t sdk_app_id_ = 0;
  uint32_t seq_ = 0;
  uint64_t tiny_id_ = 0;
  uint32_t room_id_ = 0;
};

// The head of the client's answer to a server's request.
struct S2CResponseHeader {
  static void Fields(auto& m, auto field) {
    field(1, m.seq);
    field(2, m.command);
    field(3, m.tiny_id);
    field(4, m.room_index);
    field(5, m.location_id);
  }

  uint32_t seq = 0;
  uint32_t command = 0;
  uint64_t tiny_id = 0;
  uint32_t room_index = 0;
  uint32_t location_id = 0;
};

template <class Derived>
class ResponseBuilderBase : public MessageBuilder<Derived> {
 public:
  Derived& SetSdkAppId(uint32_t id) { return this->Keep(sdk_app_id_, id); }
  Derived& SetHeader(const S2CResponseHeader& header) {
    pb::Write(*this->head_, header);
    return this->self();
  }
  CopyOnWriteBuffer Build() const {
    return BuildAccessFrame(HeadType::kS2CResponse, this->head_, this->body_, body_field_, sdk_app_id_);
  }

 protected:
  explicit ResponseBuilderBase(int body_field) : body_field_(body_field) {}

 private:
  const int body_field_;
  uint32_t sdk_app_id_ = 0;
};

struct EmptyResponse {
  struct Builder : ResponseBuilderBase<Builder> {
    Builder() : ResponseBuilderBase(0) {}
  };
};

// Carries a JSON command of the application's.
struct AbstractCmdRequest {
  struct Builder : RequestBuilderBase<Builder> {
    Builder() : RequestBuilderBase(kCmdAbstractCmd) {}
    Builder& SetCmd(const std::string& json) { return Body(1, json); }
  };
};

}  // namespace wavo
