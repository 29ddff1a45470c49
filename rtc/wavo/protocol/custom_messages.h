/*
 * Gives two builders one shared set of channel-head setters and adds a reader for the pushed
 * message. A builder's constructor writes the command into head field 3, the setters fill head and
 * body, and Build frames the two together with the application id. The answer to a push is framed
 * under the body field of kCmdCustomMessage, while the push itself is read under the field of
 * kCmdCustomMessagePush.
 */
#pragma once

#include "rtc/wavo/protocol/request.h"

// The application's own messages between the members of a room. They travel under the channel head.
namespace wavo {

template <class Derived>
class ChannelBuilderBase : public MessageBuilder<Derived> {
 public:
  // Goes to the framing call and not into the channel head, so it is held until Frame runs.
  Derived& SetSdkAppId(uint32_t id) { return this->Keep(sdk_app_id_, id); }
  Derived& SetStreamId(uint32_t id) { return this->Head(1, id); }
  // Kept as well as written, because the request's Build returns the number beside the frame.
  Derived& SetSeq(uint32_t seq) { return this->Head(2, seq_ = seq); }
  Derived& SetTinyId(uint64_t id) { return this->Head(4, id); }
  Derived& SetRoomId(uint32_t id) { return this->Head(5, id); }
  Derived& SetRoomIndex(uint32_t index) { return this->Head(6, index); }
  Derived& SetLocationId(uint32_t id) { return this->Head(7, id); }
  Derived& SetKey(const std::string& key) { return this->Head(8, key); }
  Derived& SetReliable(bool reliable) { return this->Head(9, reliable); }
  Derived& SetOrdered(bool ordered) { return this->Head(10, ordered); }
  Derived& SetStreamSeq(uint32_t seq) { return this->Head(11, seq); }
  Derived& SetReturnCode(int32_t code) { return this->Head(100, code); }
  Derived& SetReturnMsg(const std::string& message) { return this->Head(101, message); }

 protected:
  explicit ChannelBuilderBase(uint32_t command) { pb::Set(*this->head_, 3, command); }

  CopyOnWriteBuffer Frame() const {
    return BuildAccessFrame(HeadType::kChannel, this->head_, this->body_, BodyFieldOf(kCmdCustomMessage), sdk_app_id_);
  }

  uint32_t sdk_app_id_ = 0;
  uint32_t seq_ = 0;
};

struct CustomMessageRequest {
  struct Builder : ChannelBuilderBase<Builder> {
    Builder() : ChannelBuilderBase(kCmdCustomMessage) {}
    Builder& SetMessage(const std::string& data) { return Body(1, data); }
    SignalRequestBase Build() const { return {kCmdCustomMessage, seq_, Frame()}; }
  };
};

class CustomMessagePushRequest : public BodyReader {
 public:
  CustomMessagePushRequest() : BodyReader(BodyFieldOf(kCmdCustomMessagePush)) {}
  std::string GetMessage() const { return Text(1); }
};

struct CustomMessagePushResponse {
  struct Builder : ChannelBuilderBase<Builder> {
    // The head carries 0x2403 + 1 = 0x2404, the code of the answer.
    Builder() : ChannelBuilderBase(AnswerTo(kCmdCustomMessagePush)) {}
    Builder& SetBodyTinyId(uint64_t sender) { return Body(1, sender); }
    Builder& SetBodyStreamId(uint32_t id) { return Body(2, id); }
    Builder& SetBodyStreamSeq(uint32_t seq) { return Body(3, seq); }
    // Gives the bytes alone, without the command and number that a request is returned with.
    CopyOnWriteBuffer Build() const { return Frame(); }
  };
};

}  // namespace wavo
