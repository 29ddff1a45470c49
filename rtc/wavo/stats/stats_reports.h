/*
 * Carries the figures of one heartbeat from the collector to the server and the application, with
 * no logic beyond one comparison. The audio, video and network reports describe single streams and
 * the link, and serve both directions; the channel reports group them, one for the local user and
 * one per remote user. StatsCollector builds the channel reports first and passes them to
 * GetWavoStats, whose result is the application's summary. All are plain aggregates: a member left
 * unset travels with its default, and only the optional ones can tell absent from zero.
 */
#pragma once

#include <optional>
#include <vector>

#include "rtc/wavo/records/enums.h"

// Statistics as they go to the access server and to the application. Units as in channel_stats.h.
namespace wavo {

// The packet counts of one stream, in either direction.
struct PacketCounts {
  // The message test fills these by position, as {1, 2, 3, 4, 5, 6}. All six have the same type,
  // so swapping two members would change what such a list means without a compile error.
  uint32_t fec_recovered = 0;
  uint32_t arq_recovered = 0;
  uint32_t retransmitted = 0;
  uint32_t expected = 0;
  uint32_t lost = 0;
  uint32_t lost_after_recovery = 0;
};

struct AudioStatsReport {
  uint32_t codec_type = 11;
  uint32_t sample_rate = 48000;
  uint32_t codec_bitrate = 0;
  uint32_t network_bitrate = 0;
  uint32_t redundancy_percent = 0;
  PacketCounts packets;

  // Sending only.
  uint32_t arq_bitrate = 0;
  uint32_t capture_figure = 0;
  uint32_t capture_energy = 0;
  uint32_t processed_energy = 0;
  uint32_t capture_thread_healthy = 0;
  uint32_t encode_cost = 0;
  // Starts as a present 0, while the other optionals here start empty, so has_value() is true
  // until something clears it.
  std::optional<uint32_t> capture_detection_state = 0;

  // Receiving only.
  uint32_t jitter_buffer_delay = 0;
  uint32_t target_delay = 0;
  uint32_t first_buffer_ratio = 0;
  uint32_t second_buffer_ratio = 0;
  uint32_t stutter_count = 0;
  uint32_t stutter_time = 0;
  uint32_t volume_level = 0;
  uint32_t playout_thread_healthy = 0;
  uint32_t point_to_point_delay = 0;
};

struct VideoStatsReport {
  StreamType stream_type = StreamType::kBigStream;
  uint32_t frame_rate = 15;
  uint32_t network_frame_rate = 0;
  uint32_t width = 640;
  uint32_t height = 480;
  uint32_t reference_distance = 0;
  uint32_t codec_bitrate = 0;
  uint32_t network_bitrate = 0;
  uint32_t redundancy_percent = 0;
  PacketCounts packets;
  uint32_t fec_bitrate = 0;
  uint32_t arq_bitrate = 0;
  // Signed, because an offset can go either way. Empty means not known, which differs from an
  // offset of 0.
  std::optional<int32_t> av_offset;

  // Sending only.
  uint32_t capture_frame_rate = 15;
  uint32_t previous_fec_percent = 0;
  uint32_t encode_cost = 0;
  std::optional<uint32_t> pacing_delay;

  // Receiving only.
  uint32_t freeze_count = 0;
  uint32_t jitter_buffer_delay = 0;
  uint32_t freeze_time = 0;
  uint32_t decode_cost = 0;
  std::optional<uint32_t> render_freeze_time;
};

// What the server last asked of one stream.
struct QosStatsReport {
  uint32_t bitrate = 0;
  uint32_t fec_percent = 0;
  StreamType type = StreamType::kBigStream;
};

struct NetworkStatsReport {
  uint32_t bitrate = 0;  // Of the whole transport, in the report's direction.
  uint32_t rtt = 0;
  uint32_t loss_percent = 0;
  uint32_t gateway_rtt = 0;
  uint32_t audio_jitter = 0;  // Receiving only.
  uint32_t ip_list_rtt = 0;
};

struct LocalChannelStatsReport {
  // Can be absent, whereas a remote report has an audio part even if it holds nothing but
  // defaults.
  std::optional<AudioStatsReport> audio;
  std::vector<VideoStatsReport> video;
  NetworkStatsReport network;
  std::vector<QosStatsReport> qos;
};

struct RemoteChannelStatsReport {
  std::string user_id;
  uint64_t tiny_id = 0;
  AudioStatsReport audio;
  std::vector<VideoStatsReport> video;
  NetworkStatsReport network;
};

struct WavoLocalStats {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t frame_rate = 0;
  uint32_t video_kbps = 0;
  uint32_t audio_sample_rate = 0;
  uint32_t audio_kbps = 0;
  uint32_t server_frame_rate = 0;
  StreamType stream_type = StreamType::kBigStream;
  uint32_t audio_capture_state = 0;
};

struct WavoRemoteStats {
  std::string user_id;
  uint32_t audio_packet_loss = 0;
  uint32_t video_packet_loss = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t frame_rate = 0;
  uint32_t video_kbps = 0;
  uint32_t audio_sample_rate = 0;
  uint32_t audio_kbps = 0;
  uint32_t jitter_buffer_delay = 0;
  uint32_t point_to_point_delay = 0;
  uint32_t audio_total_block_time = 0;
  uint32_t audio_block_rate = 0;
  uint32_t video_total_block_time = 0;
  uint32_t video_block_rate = 0;
  StreamType stream_type = StreamType::kBigStream;
};

struct WavoStats {
  uint32_t app_cpu = 0;
  uint32_t system_cpu = 0;
  uint32_t up_loss = 0;
  uint32_t down_loss = 0;
  uint32_t rtt = 0;
  uint32_t gateway_rtt = 0;
  uint64_t bytes_sent = 0;
  uint64_t bytes_received = 0;
  std::string access_server;
  std::vector<WavoLocalStats> local_stats;
  std::vector<WavoRemoteStats> remote_stats;
  std::optional<LocalChannelStatsReport> local_report;
  std::vector<RemoteChannelStatsReport> remote_reports;
};

struct WavoQualityInfo {
  // Lets std::find look an entry up by user ID in a list of these. Searching for an empty ID finds
  // the local user.
  bool operator==(const std::string& id) const { return user_id == id; }

  std::string user_id;  // Empty for the local user.
  WavoNetQuality quality = WavoNetQuality::kUnknown;
};

}  // namespace wavo
