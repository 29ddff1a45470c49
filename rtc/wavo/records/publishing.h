/*
 * Holds plain value records for two ways of describing a published stream.
 * PublishMediaStreamParams joins a target, encoder settings and an optional StreamMixingConfig,
 * whose layouts, users and water marks say what goes into the mix. MixedTranscodingConfig is a
 * flat alternative that carries the encoder values and a list of users itself. The records have no
 * logic beyond their text form and, for some, a comparison field by field.
 */
#pragma once

#include <memory>
#include <vector>

#include "rtc/wavo/records/enums.h"

// Publishing beyond the room: to a CDN, or as a mix that the server makes.
namespace wavo {

struct ThirdPartyCdnConfig {
  int32_t app_id = 0;  // 0 means that there is none.
  int32_t biz_id = 0;
  StreamType stream_type = StreamType::kBigStream;
  std::string url;
  std::string stream_id;
};

struct PublishCdnUrl {
  std::string ToString() const;
  bool operator==(const PublishCdnUrl&) const = default;

  std::string url;
  bool is_internal_line = false;
};

struct WavoUser {
  std::string ToString() const;
  // Both room ids take part: a user with int_room_id 5 differs from one with str_room_id "5", even
  // if the user ids match.
  bool operator==(const WavoUser&) const = default;

  std::string user_id;
  uint32_t int_room_id = 0;
  std::string str_room_id;
};

struct PublishTarget {
  std::string ToString() const;
  // The urls are compared in order, so the same addresses in another order make a different
  // target.
  bool operator==(const PublishTarget&) const = default;

  PublishMode mode = PublishMode::kNone;
  std::vector<PublishCdnUrl> urls;
  WavoUser identity;  // Under which a mix appears in a room.
};

// An aggregate that kDefaultStreamEncoderParam fills by position. A field inserted or moved here
// shifts those values without an error, as all fields have the same type.
struct StreamEncoderParam {
  std::string ToString() const;
  bool operator==(const StreamEncoderParam&) const = default;

  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t fps = 0;
  uint32_t gop = 0;
  uint32_t video_kbps = 0;
  uint32_t sample_rate = 0;
  uint32_t channel = 0;
  uint32_t audio_kbps = 0;
  uint32_t audio_codec = 0;
};

// What the server encodes with unless it is told otherwise.
inline constexpr StreamEncoderParam kDefaultStreamEncoderParam{640, 368, 20, 3, 600, 48000, 1, 50, 1};

// Has no operator==, and neither do the records built on it, so a StreamMixingConfig cannot be
// compared with another as a MixedTranscodingConfig can.
struct MixCoordinate {
  std::string ToString() const;

  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t layer = 0;
};

struct VideoLayout {
  std::string ToString() const;

  MixCoordinate coordinate;
  uint32_t render_mode = 0;
  uint32_t background_color = 0;
  std::string background_url;
  WavoUser user;
  StreamType stream_type = StreamType::kBigStream;
};

struct WaterMark {
  std::string ToString() const;

  std::string url;
  MixCoordinate coordinate;
};

struct StreamMixingConfig {
  std::string ToString() const;

  uint32_t background_color = 0;
  std::string background_url;
  std::vector<VideoLayout> video_users;
  std::vector<WavoUser> audio_users;
  std::vector<WaterMark> water_marks;
};

struct MixedUserConfig {
  std::string ToString() const;
  bool operator==(const MixedUserConfig&) const = default;

  std::string room_id;
  std::string user_id;
  UserType user_type = UserType::kAuto;
  uint32_t layer = 0;
  bool is_pure_audio = false;
  MixedInputType input_type = MixedInputType::kAuto;
  StreamType stream_type = StreamType::kBigStream;
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  std::string input_stream;
  uint32_t render_mode = 0;
  std::string image;
};

struct MixedTranscodingConfig {
  std::string ToString() const;
  // Covers the users too, in their order; a change to one user's x or layer makes the whole config
  // unequal.
  bool operator==(const MixedTranscodingConfig&) const = default;

  MixedMode mixed_mode = MixedMode::kManual;
  uint32_t app_id = 0;
  uint32_t biz_id = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t video_bitrate = 0;
  uint32_t framerate = 0;
  uint32_t gop = 0;
  uint32_t color = 0;
  std::string background_image;
  uint32_t sample_rate = 0;
  uint32_t audio_bitrate = 0;
  uint32_t channels = 0;
  AudioCodec audio_codec = AudioCodec::kLcAac;
  std::string stream_id;
  std::string background_url;
  std::string extra;  // Sent along with the mix as SEI.
  std::vector<MixedUserConfig> users;
};

namespace internal {

struct PublishMediaStreamParams {
  bool internal_request = false;  // Made by the engine itself, not by the application.
  PublishTarget target;
  // Starts from the defaults and not from zeros, unlike a StreamEncoderParam declared on its own.
  StreamEncoderParam encoder = kDefaultStreamEncoderParam;
  // Copies of these params share one mixing config, so a change made through one copy shows in the
  // others.
  std::shared_ptr<StreamMixingConfig> mixing;  // May be null.
};

}  // namespace internal
}  // namespace wavo
