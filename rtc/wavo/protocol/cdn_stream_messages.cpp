/*
 * Writes the bodies that start or update a publishing task. Both builders go through one shared
 * function, which writes the same five parts for either request but from a different first field
 * number. Small writers fill the nested messages, and a part that lacks its essentials, such as a
 * sample rate, a picture size or a URL, is left out whole instead of being sent with zeros.
 */
#include "rtc/wavo/protocol/cdn_stream_messages.h"

namespace wavo {
namespace {

using pb::PbBase;
using Utils = PublishCdnStreamRequestUtils;

// Field 2 tells whether the room is textual, and goes out only together with a room. A user with
// int_room_id 42 is written as "42" and false, whatever str_room_id holds.
void WriteUser(PbBase& out, const WavoUser& user) {
  const std::string room = Utils::GetRoomId(user);
  if (!room.empty()) SetFields(out, 1, room, user.int_room_id == 0);
  SetFields(out, 3, user.user_id);
}

// Takes fields 2 to 6, which layouts and water marks both reserve for it; their own fields lie
// around that range.
void WriteCoordinate(PbBase& out, const MixCoordinate& at) {
  SetFields(out, 2, at.width, at.height, at.x, at.y, at.layer);
}

void WriteLayout(PbBase& out, const VideoLayout& layout) {
  // A layout without a user keeps its place and background but names no source.
  if (!layout.user.user_id.empty()) {
    const auto source = out.SetMessage(1);
    WriteUser(*source->SetMessage(1), layout.user);
    SetFields(*source, 2, layout.stream_type == StreamType::kSubStream);
  }
  WriteCoordinate(out, layout.coordinate);
  SetFields(out, 7, layout.render_mode, layout.background_color);
  SetUnlessEmpty(out, 9, layout.background_url);
}

void WriteWaterMark(PbBase& out, const WaterMark& mark) {
  constexpr uint32_t kImageKind = 1;
  SetFields(out, 1, kImageKind);
  const auto image = out.SetMessage(2);
  SetFields(*image, 1, mark.url);
  WriteCoordinate(*image, mark.coordinate);
}

void SetAudioParam(PbBase& body, int field, const StreamEncoderParam& encoder, const StreamMixingConfig& mix) {
  // One missing value drops the whole audio part, the list of users included.
  if (encoder.sample_rate == 0 || encoder.channel == 0 || encoder.audio_kbps == 0) return;
  const auto out = body.SetMessage(field);
  SetFields(*out->SetMessage(1), 1, encoder.audio_codec, encoder.sample_rate, encoder.channel, encoder.audio_kbps);
  for (const WavoUser& user : mix.audio_users) {
    if (!user.user_id.empty()) WriteUser(*out->SetMessage(2), user);
  }
}

void SetVideoParam(PbBase& body, int field, const StreamEncoderParam& encoder, const StreamMixingConfig& mix) {
  if (encoder.width * encoder.height == 0) return;
  const auto out = body.SetMessage(field);
  SetFields(*out->SetMessage(1), 2, encoder.width, encoder.height, encoder.fps, encoder.gop, encoder.video_kbps);
  // Unlike audio users, layouts without a user id are written too, since they can still show a
  // background.
  for (const VideoLayout& layout : mix.video_users) WriteLayout(*out->SetMessage(2), layout);
  for (const WaterMark& mark : mix.water_marks) {
    if (!mark.url.empty()) WriteWaterMark(*out->SetMessage(3), mark);
  }
  // A colour of 0 is not sent, so the receiver cannot tell it from an unset one.
  if (mix.background_color != 0) SetFields(*out, 4, mix.background_color);
  SetUnlessEmpty(*out, 5, mix.background_url);
}

}  // namespace

bool Utils::IsNeedTranscodingMode(PublishMode mode) {
  return mode == PublishMode::kMixStreamToCdn || mode == PublishMode::kMixStreamToRoom;
}

// A numeric room wins over a textual one. The result is empty if the user has neither, and callers
// test for that.
std::string Utils::GetRoomId(const WavoUser& user) {
  return user.int_room_id != 0 ? std::to_string(user.int_room_id) : user.str_room_id;
}

void Utils::SetPublishCdnStreamConfig(bool is_update, PbBase& body, const std::string& user_id,
                                      const PublishMediaStreamParams& params) {
  // Offsets from the first field, in the order of the protocol. A start uses 7 to 11 for these
  // parts and an update 4 to 8, so the single stream lies in field 9 or 6.
  enum { kAudio, kVideo, kSingleStream, kUrl, kTargetRoom };
  const int first = is_update ? 4 : 7;
  // The names bind by position and must follow the order of the members of the target.
  const auto& [mode, urls, identity] = params.target;
  // In the other modes any given mix is ignored and an empty one stands in: the encoder's settings
  // are still written, but no users, layouts or water marks.
  const auto mix = params.mixing && IsNeedTranscodingMode(mode) ? *params.mixing : StreamMixingConfig();

  SetAudioParam(body, first + kAudio, params.encoder, mix);
  SetVideoParam(body, first + kVideo, params.encoder, mix);
  if ((mode == PublishMode::kBigStreamToCdn || mode == PublishMode::kSubStreamToCdn) && !urls.empty()) {
    const auto source = body.SetMessage(first + kSingleStream);
    WriteUser(*source->SetMessage(1), {user_id});
    SetFields(*source, 2, mode == PublishMode::kSubStreamToCdn);
  }
  // The mix needs both a room and a user id to appear under; with either missing the target is
  // left out.
  if (mode == PublishMode::kMixStreamToRoom && !GetRoomId(identity).empty() && !identity.user_id.empty()) {
    WriteUser(*body.SetMessage(first + kTargetRoom), identity);
  }
  for (const PublishCdnUrl& url : urls) {
    if (!url.url.empty()) SetFields(*body.SetMessage(first + kUrl), 1, url.is_internal_line, url.url);
  }
}

StartPublishCdnStreamRequest::Builder& StartPublishCdnStreamRequest::Builder::SetPublishCdnStreamConfig(
    const std::string& session_id, const PublishMediaStreamParams& params) {
  // Reads the user id as it is at this moment, so setting it afterwards does not change the body.
  SetFields(*body_->SetMessage(6), 2, user_id_);
  Utils::SetPublishCdnStreamConfig(/*is_update=*/false, *body_, user_id_, params);
  return Body(1, sdk_app_id_).Body(4, Utils::IsNeedTranscodingMode(params.target.mode)).Body(5, session_id);
}

UpdatePublishCdnStreamRequest::Builder& UpdatePublishCdnStreamRequest::Builder::SetPublishCdnStreamConfig(
    const std::string& task_id, const PublishMediaStreamParams& params) {
  // The body of an update has no user message of its own; the user id is used only as the source
  // of a single stream.
  Utils::SetPublishCdnStreamConfig(/*is_update=*/true, *body_, user_id_, params);
  return Body(1, sdk_app_id_).Body(2, task_id).Body(3, Utils::IsNeedTranscodingMode(params.target.mode));
}

}  // namespace wavo
