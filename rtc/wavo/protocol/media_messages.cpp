/*
 * Converts between the media-control records and the nested messages of a body: subscriptions and
 * acknowledgements on the way out, acknowledgements and streaming options on the way in. SetRpsAck
 * and GetRpsAck share one layout, entries under field 3 with six values numbered from 1, so they
 * have to change together.
 */
#include "rtc/wavo/protocol/media_messages.h"

#include "platform/base/byte_io.h"

namespace wavo {

SubscribeRequest::Builder& SubscribeRequest::Builder::SetSubscription(const std::set<UserInfo>& users) {
  for (const UserInfo& user : users) {
    const auto entry = body_->SetMessage(1);
    pb::Set(*entry, 1, user.tiny_id);
    pb::Set(*entry, 4, user.state.bits);
  }
  return *this;
}

VideoControlRequest::Builder& VideoControlRequest::Builder::SetRpsAck(const std::vector<RpsAck>& acks) {
  for (const RpsAck& ack : acks) {
    // The bitmap travels as two raw bytes, high byte first, and not as a number: 0x0102 becomes 01
    // 02.
    SetFields(*body_->SetMessage(3), 1, ack.tiny_id, ack.stream_type, static_cast<uint32_t>(ack.frame_number_high),
              static_cast<uint32_t>(ack.frame_number_low), ack.extra,
              platform::ByteWriter().U16(ack.reference_bitmap).Take());
  }
  // Set for an empty list too, so the request is still marked as acknowledgements.
  return Body(1, VideoControlType::kRpsAck);
}

std::vector<RpsAck> ServerVideoControlRequest::GetRpsAck() const {
  std::vector<RpsAck> acks;
  for (const auto& entry : NestedList(3)) {
    RpsAck& ack = acks.emplace_back();
    std::string bitmap;
    GetFields(*entry, 1, ack.tiny_id, ack.stream_type, ack.frame_number_high, ack.frame_number_low, ack.extra, bitmap);
    ack.reference_bitmap = platform::ByteReader(bitmap).U16();
  }
  return acks;
}

ControlOptions StreamingControlRequest::GetControlOptions() const {
  ControlOptions options;
  // Without a body the options keep their defaults.
  if (message_) pb::Read(*message_, options);
  return options;
}

}  // namespace wavo
