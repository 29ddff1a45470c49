/*
 * Plain records with the defaults that the client starts from. Limits say what is possible and
 * settings what is in use, for audio and for each video stream; AbilityOptionsSettings gathers
 * both for one message. Where a record has Fields(), its numbers and not the order of its members
 * identify the values.
 */
#pragma once

#include <optional>
#include <vector>

#include "rtc/wavo/records/enums.h"

// What the client can send and receive, as it tells the server.
namespace wavo {

// Compares member by member, so that a change can be told by ==.
struct AudioSettings {
  bool operator==(const AudioSettings&) const = default;

  uint32_t codec_type = 11;
  uint32_t sample_rate = 48000;
  uint32_t frame_interval = 20;  // Milliseconds.
  uint32_t encode_bitrate_bps = 50000;
  uint32_t channels = 1;
};
using AudioLimits = AudioSettings;

struct AudioAbilityOptions {
  // Overrides the bit rate alone; codec, sample rate, interval and channels keep the defaults of
  // AudioSettings. The limit of 40000 is thus below the 50000 that the settings start with.
  AudioLimits limits{.encode_bitrate_bps = 40000};
  AudioSettings settings;
};

struct VideoLimits {
  static void Fields(auto& m, auto field) {
    field(1, m.support_rps);
    field(2, m.support_encoders);
    field(3, m.support_resolution_adjustment);
    field(4, m.support_video_codec);
    field(5, m.expect_video_codec);
    field(6, m.support_svc_enc);
    field(7, m.support_svc_dec);
  }
  bool operator==(const VideoLimits&) const = default;

  uint32_t support_rps = 1;
  uint32_t support_encoders = 3;
  uint32_t support_resolution_adjustment = 0;
  uint32_t support_video_codec = 3;
  uint32_t expect_video_codec = 1;
  uint32_t support_svc_enc = 0;
  uint32_t support_svc_dec = 7;
};

struct VideoSettings {
  // The minimum bit rate has number 6 although it is declared third, so members may be moved but
  // numbers must stay.
  static void Fields(auto& m, auto field) {
    field(1, m.type);
    field(2, m.encode_bitrate_bps);
    field(3, m.frame_rate);
    field(4, m.width);
    field(5, m.height);
    field(6, m.min_bitrate_bps);
  }
  bool operator==(const VideoSettings&) const = default;

  StreamType type = StreamType::kBigStream;
  uint32_t encode_bitrate_bps = 500000;
  uint32_t min_bitrate_bps = 0;
  uint32_t frame_rate = 15;
  uint32_t width = 640;
  uint32_t height = 480;
};

// Of one local video stream.
struct VideoAbilityOptions {
  bool operator==(const VideoAbilityOptions&) const = default;

  VideoLimits limits;
  // Empty while there are limits but no settings for the stream.
  std::optional<VideoSettings> settings;
};

// Nothing is claimed until it has been set.
struct VideoDecodeAbility {
  bool h264 = false;
  bool hevc = false;
  bool svc = false;
};

namespace internal {

struct AbilityOptionsSettings {
  // The lists start empty, while the video limits are a single record that holds for the streams
  // together.
  std::vector<AudioLimits> audio_limits;
  VideoLimits video_limits;
  VideoQosPreference qos_preference = VideoQosPreference::kNone;
  QosAppScene qos_app_scene = QosAppScene::kNone;  // Not sent: the signal manager keeps the scene.
  AudioSettings audio_settings;
  std::vector<VideoSettings> video_settings;
  uint32_t extra_fec_ratio = 0;
};

}  // namespace internal
}  // namespace wavo
