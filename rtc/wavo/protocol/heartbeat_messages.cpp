/*
 * Packs the statistics of outgoing media into nested messages of the heartbeat body, and brings
 * the stream types in the server's answer into a fixed set.
 */
#include "rtc/wavo/protocol/heartbeat_messages.h"

namespace wavo {

HeartbeatRequest::Builder& HeartbeatRequest::Builder::SetVideoStats(const std::vector<VideoStats>& streams) {
  for (const VideoStats& video : streams) {
    // One message for each stream, under the same field number.
    const auto out = body_->SetMessage(1);
    pb::Set(*out, 1, video.stream_type);
    SetFields(*out->SetMessage(2), 1, video.frame_rate, video.encode_bitrate, video.encoder_kind);
    pb::Set(*out, 3, video.rates);
  }
  return *this;
}

HeartbeatRequest::Builder& HeartbeatRequest::Builder::SetAudioStats(const std::optional<AudioStats>& audio) {
  // Without audio the field is left out, not sent with zeros.
  if (!audio) return *this;
  const auto out = body_->SetMessage(2);
  SetFields(*out->SetMessage(1), 1, audio->encode_bitrate, audio->frame_length);
  pb::Set(*out, 2, audio->rates);
  return *this;
}

std::vector<RemoteVideoStats> HeartbeatResponse::GetVideoStats() const {
  using enum StreamType;
  auto streams = Get<std::vector<RemoteVideoStats>>(6);
  for (RemoteVideoStats& stream : streams) {
    StreamType& type = stream.stream_type;
    // Whatever is not one of these three, kNone included, counts as the big stream, so callers
    // meet four types at most. The reference changes the list in place.
    if (type != kSmallStream && type != kCustomData && type != kSubStream) type = kBigStream;
  }
  return streams;
}

uint32_t HeartbeatResponse::GetServerAbility() const {
  const auto ability = Nested(8);
  // An answer without the nested message reads as 0.
  return ability ? ability->GetRepeatUInt32(1, 0) : 0;
}

}  // namespace wavo
