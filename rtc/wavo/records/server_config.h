/*
 * Holds the settings that come from the servers, together with the functions that turn them into
 * text. WavoServerConfig bundles independent sections, each of which may be absent. The remaining
 * records stand alone: ping rules, a server's address with its protocol, and the encoder values
 * for a published stream.
 */
#pragma once

#include <vector>

#include "platform/net/address.h"
#include "rtc/mistra_base/config/server_config.h"
#include "rtc/wavo/records/enums.h"

// What the signal servers set.
namespace wavo {

struct LogUploadConfig {
  bool upload_disabled = true;
  uint32_t first_period = 7200;  // Both periods are carried, but nothing acts on them.
  uint32_t second_period = 7200;
  uint32_t max_upload_times = 10;
  // 10 << 20 is 10 * 1048576 = 10485760.
  uint32_t max_log_size = 10 << 20;
  bool online_log_enabled = true;
};

struct ServerQosConfig {
  uint32_t pacing_strategy = 4;
};

// An empty section is different from one with default values: a reader can tell that nothing was
// set and leave its own settings alone.
struct WavoServerConfig {
  std::optional<mistra::ServerAudioConfig> audio;
  std::optional<mistra::ServerVideoConfig> video;
  std::optional<LogUploadConfig> log_upload;
  std::optional<mistra::ServerAudioPlayConfig> audio_play;
  std::optional<ServerQosConfig> qos;
  std::optional<mistra::ServerBaseConfig> base;
};

struct JoinRoomServerConfig {
  bool hevc_encode_on = false;
};

// A size, interval, count or period of 0 means the ping tool's own.
struct PingPolicy {
  // Single bits, to be combined in flags. The default there is 1 + 2 = 3, so kListOnPoorQuality
  // and kListPeriodically are off until they are added.
  enum Flag : uint32_t { kGateway = 1, kListOnTimeout = 2, kListOnPoorQuality = 4, kListPeriodically = 8 };

  uint32_t flags = kGateway | kListOnTimeout;
  std::vector<std::string> addresses;
  uint32_t packet_size = 0;
  uint32_t interval_ms = 0;
  uint32_t count = 0;
  uint32_t period_ms = 0;
  uint32_t reserved = 0;
  uint32_t quality_threshold = 4;
  uint32_t poor_quality_count = 10;
};

std::string ServerAudioConfigToString(const mistra::ServerAudioConfig& config);
std::string ServerAudioPlayConfigToString(const mistra::ServerAudioPlayConfig& config);
std::string ServerVideoConfigToString(const mistra::ServerVideoConfig& config);
std::string ServerQosConfigToString(const ServerQosConfig& config);
std::string ServerBaseConfigToString(const mistra::ServerBaseConfig& config);
std::string WavoServerConfigToString(const WavoServerConfig& config);

namespace internal {

struct ServerInfo {
  // The same address under another transport protocol counts as a different server.
  bool operator==(const ServerInfo&) const = default;

  net::EndPoint end_point;
  TransportProtocol protocol = TransportProtocol::kUdp;
};

// The defaults equal kDefaultStreamEncoderParam in publishing.h, value for value. Nothing ties the
// two together, so a change to one must be repeated in the other.
struct ServerStreamEncodeConfig {
  uint32_t video_encode_width = 640;
  uint32_t video_encode_height = 368;
  uint32_t video_encode_fps = 20;
  uint32_t video_encode_gop = 3;
  uint32_t video_encode_kbps = 600;
  uint32_t audio_encode_sample_rate = 48000;
  uint32_t audio_encode_channel_num = 1;
  uint32_t audio_encode_kbps = 50;
  uint32_t audio_encode_codec_type = 1;
};

std::string ServerStreamEncodeConfigToString(const ServerStreamEncodeConfig& config);

}  // namespace internal
}  // namespace wavo
