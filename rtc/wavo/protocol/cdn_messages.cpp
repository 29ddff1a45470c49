/*
 * Fills the body of the request that starts mixing on the server, and computes the digest that the
 * single-stream CDN requests carry. The mixing body holds one output message in field 3 and one
 * input message in field 4 for each user. Both writers put the audio and identity fields first and
 * return early when there is no picture to describe, so the order of their statements decides what
 * an audio-only mix contains.
 */
#include "rtc/wavo/protocol/cdn_messages.h"

#include <algorithm>

#include "platform/base/digest.h"
#include "platform/base/text.h"

namespace wavo {
namespace {

// These values go into field 9 of an input as they stand, so they must not be renumbered.
enum class InputCode : uint32_t { kAudioVideo = 0, kWaterMark = 2, kPureAudio = 4, kPureVideo = 5 };

// An image is either the number of an uploaded one or a URL.
bool IsNumber(const std::string& image) {
  // An empty string passes too, so callers deal with it: WriteOutput skips empty text, and
  // WriteInput writes only a number other than 0.
  return std::ranges::all_of(image, [](char c) { return c >= '0' && c <= '9'; });
}

// An explicit input type wins; is_pure_audio is consulted only when the type is none of the four
// named here.
InputCode InputCodeOf(const MixedUserConfig& user) {
  switch (user.input_type) {
    case MixedInputType::kAudioVideo:
      return InputCode::kAudioVideo;
    case MixedInputType::kPureVideo:
      return InputCode::kPureVideo;
    case MixedInputType::kPureAudio:
      return InputCode::kPureAudio;
    case MixedInputType::kWaterMark:
      return InputCode::kWaterMark;
    default:
      return user.is_pure_audio ? InputCode::kPureAudio : InputCode::kAudioVideo;
  }
}

void WriteOutput(pb::PbBase& out, const MixedTranscodingConfig& config, bool is_new) {
  constexpr uint32_t kBackgroundRenderMode = 2;
  SetFields(out, 1, config.stream_id, is_new);
  SetFields(out, 10, config.sample_rate, config.audio_bitrate, config.channels, config.extra);
  SetFields(out, 15, config.audio_codec);
  // Zero width or height means an audio-only output, which ends here without size, background or
  // render mode.
  if (config.width * config.height == 0) return;
  SetFields(out, 3, config.width, config.height, config.framerate, config.video_bitrate, config.gop, config.color);
  // Both forms are sent as text here, whereas WriteInput turns an uploaded image's number into an
  // integer.
  SetUnlessEmpty(out, IsNumber(config.background_image) ? 9 : 16, config.background_image);
  SetFields(out, 14, kBackgroundRenderMode);
}

void WriteInput(pb::PbBase& out, const MixedUserConfig& user, const std::string& own_room) {
  constexpr uint32_t kImageRenderMode = 3;
  const InputCode code = InputCodeOf(user);
  SetFields(out, 1, user.room_id.empty() ? own_room : user.room_id, user.user_id);
  SetFields(out, 8, user.layer, code);
  // A pure audio user goes on only with an image to show in place of video, and only if that image
  // has an area.
  if (user.width * user.height == 0 || (code == InputCode::kPureAudio && user.image.empty())) return;

  const bool shows_image = code == InputCode::kWaterMark || code == InputCode::kPureAudio;
  SetFields(out, 3, user.stream_type != StreamType::kBigStream, user.width, user.height, user.x, user.y);
  SetFields(out, 14, shows_image ? kImageRenderMode : user.render_mode);
  if (!shows_image) return;
  if (!IsNumber(user.image)) return SetFields(out, 16, user.image);
  // Zero, or digits that do not parse as a uint32_t, leave field 15 unset.
  if (const uint32_t number = platform::ParseNumber<uint32_t>(user.image).value_or(0)) SetFields(out, 15, number);
}

}  // namespace

StartMixedTranscodingRequest::Builder& StartMixedTranscodingRequest::Builder::SetMixedTranscodingConfig(
    const MixedTranscodingConfig& config, const std::string& session_id, bool is_new) {
  SetFields(*body_, 1, GetRequestTime(), session_id);
  WriteOutput(*body_->SetMessage(3), config, is_new);
  for (const MixedUserConfig& user : config.users) WriteInput(*body_->SetMessage(4), user, room_text_);
  return *this;
}

// For room "7", user "ann" and the big stream, this hashes "7_ann_main".
std::string CdnStreamDigest(const std::string& room_id, const std::string& user_id, StreamType type) {
  if (type != StreamType::kBigStream && type != StreamType::kSubStream) return {};
  return platform::Md5Hex(room_id + '_' + user_id + (type == StreamType::kBigStream ? "_main" : "_aux"));
}

}  // namespace wavo
