#pragma once

#include <cstdint>
#include <optional>

// What the service sets for one installation. The signalling fills these records and the room pipeline stores them.
namespace mistra {

// The default of several settings, to which some consumers give a meaning of its own.
inline constexpr int32_t kServerValueNotSet = 9999;

struct AudioConfigCommon {
  // 0 means not forced.
  int32_t force_sample_rate = 0;
  int32_t force_channels = 0;
  int32_t force_bitrate_kbps = 0;
  int32_t force_encode_mode = 0;
  int32_t force_system_volume_type = 0;
  // -1 means not set.
  int32_t aec_level = -1;
  int32_t ans_level = -1;
  int32_t agc_level = -1;
  bool enable_sync_3a = true;
  bool extra_switch = false;
  int32_t enable_ai_3a = 0;                                // 1 selects it.
  int32_t enable_abnormal_detection = kServerValueNotSet;  // 0 disables it.
  bool enable_restart_device_on_exception = true;
  int32_t min_restart_device_interval = 5000;  // Milliseconds.
  int32_t max_streams_to_play = kServerValueNotSet;
  int32_t vad_mode = kServerValueNotSet;  // 1 is on, not set leaves it to the application, all else is off.
  std::optional<int32_t> extra_level;
};

// The blocks for other platforms are carried unchanged.
struct AudioConfigAndroid {
  bool android_switch_1 = false;
  bool android_switch_2 = false;
  bool android_switch_3 = false;
  int64_t android_period_seconds = 7 * 24 * 60 * 60;
  int32_t android_level = kServerValueNotSet;
  std::optional<bool> android_optional_switch;
  std::optional<int32_t> android_optional_value;
};

struct AudioConfigWindows {
  bool windows_switch = false;
  int32_t windows_value_1 = 0;
  int32_t windows_value_2 = 12;
  int32_t windows_value_3 = 25;
  int32_t windows_value_4 = 25;
  int32_t windows_value_5 = -2;
  int32_t windows_value_6 = 5;
  int32_t windows_value_7 = 3;
  int32_t windows_value_8 = 15;
  int32_t windows_value_9 = 0;
};

struct ServerAudioConfig {
  AudioConfigCommon common;
  AudioConfigAndroid android;
  bool server_switch_1 = false;
  bool server_switch_2 = false;
  int32_t force_voip_when_capture_only = 0;
  AudioConfigWindows windows;
};

// Playout cache and jitter settings of remote audio. Times are milliseconds.
struct ServerAudioPlayConfig {
  int32_t audio_min_cache_anchor = 300;
  int32_t audio_max_cache_anchor = 1600;
  int32_t audio_min_cache_audience = 700;
  int32_t audio_max_cache_audience = 2500;
  int32_t play_value_1 = 20;
  int32_t play_value_2 = 60;
  int32_t stutter_delimit = 250;
  int32_t expired_threshold = 300;
  int32_t peak_factor = 10;         // Tenths.
  int32_t keep_factor = 20;         // Tenths.
  int32_t limit_probability = 950;  // Thousandths.
};

struct ServerVideoConfig {
  uint32_t max_capture_framerate = 0;
  bool disable_nature_beauty_filter = false;
  bool enable_vui = true;
  uint32_t high_video_decoder_cache_threshold = 8;
  uint32_t low_video_decoder_cache_threshold = 6;
  uint32_t video_freeze_delimit = 600;  // Milliseconds.
  uint32_t unlimited_gop = 0;
  uint32_t svc = 0;
};

struct ServerBaseConfig {
  int32_t forbid_local_dumping_ = 0;
};

}  // namespace mistra
