/*
 * Turns the two answers of a signal server into server lists, policies and configuration records.
 * GetFields takes a first field number and counts up by one for each variable after it, so (in, 2,
 * a, b, c) reads fields 2, 3 and 4. The order of the arguments is therefore the wire layout, and a
 * gap in the numbers needs a new call. Most configuration getters go through ReadGroup, which
 * settles absent and damaged groups in one way and leaves the fields to a small function.
 */
#include "rtc/wavo/protocol/query_messages.h"

namespace wavo {
namespace {

using pb::PbBase;

// Reads from the same message as the Android and Windows functions. Numbers skipped here may be in
// use there, such as 5, 10, 15 and 16, or in GetAudioConfig, which takes 14 and 21, so check all
// four places before adding a field.
void GetAudioConfigCommon(const PbBase& in, mistra::AudioConfigCommon& c) {
  GetFields(in, 2, c.aec_level, c.ans_level, c.agc_level);
  GetFields(in, 6, c.enable_restart_device_on_exception, c.min_restart_device_interval);
  GetFields(in, 9, c.max_streams_to_play);
  GetFields(in, 12, c.enable_sync_3a, c.extra_switch);
  GetFields(in, 18, c.enable_ai_3a, c.enable_abnormal_detection);
  GetFields(in, 25, c.extra_level);
  // Without this message the forced values stay as they were in the record.
  if (const auto forced = in.GetMessage(23)) {
    GetFields(*forced, 1, c.force_sample_rate, c.force_channels, c.force_bitrate_kbps, c.force_encode_mode,
              c.force_system_volume_type);
  }
}

void GetAudioConfigAndroid(const PbBase& in, mistra::AudioConfigAndroid& c) {
  GetFields(in, 5, c.android_switch_1);
  GetFields(in, 10, c.android_switch_2, c.android_period_seconds);
  if (const auto more = in.GetMessage(22)) {
    // Starts at 2; field 1 of the nested message is not read.
    GetFields(*more, 2, c.android_switch_3, c.android_level, c.android_optional_switch, c.android_optional_value);
  }
}

void GetAudioConfigWindows(const PbBase& in, mistra::AudioConfigWindows& c) {
  GetFields(in, 16, c.windows_switch);
  if (const auto values = in.GetMessage(15)) {
    GetFields(*values, 1, c.windows_value_1, c.windows_value_2, c.windows_value_3);
    // The names don't follow the wire order: windows_value_9 is field 5, and windows_value_4 to
    // windows_value_8 are fields 6 to 10. Sorting the arguments by name would mix up the values.
    // Field 4 is not read.
    GetFields(*values, 5, c.windows_value_9, c.windows_value_4, c.windows_value_5, c.windows_value_6, c.windows_value_7,
              c.windows_value_8);
  }
}

}  // namespace

std::vector<ServerInfo> QueryAccessResponse::GetServers() const {
  std::vector<ServerInfo> servers;
  for (const auto& entry : NestedList(2)) {
    // Declared inside the loop, so that nothing carries over from the entry before.
    uint32_t ipv4 = 0;
    uint16_t port = 0;
    bool is_tcp = false;
    std::string raw_address;
    GetFields(*entry, 1, ipv4, port, is_tcp, raw_address);
    const auto protocol = is_tcp ? TransportProtocol::kTcp : TransportProtocol::kUdp;
    // An entry may give two servers, one or none. With both forms of address the raw one comes
    // first, and the two share port and protocol.
    if (const auto address = CreateAddress(raw_address); !address.empty())
      servers.push_back({{address, port}, protocol});
    // Here 0 means that the entry has no IPv4 address.
    if (ipv4 != 0) servers.push_back({{CreateAddress(ipv4), port}, protocol});
  }
  return servers;
}

PingPolicy QueryAccessResponse::GetPingPolicy() const {
  PingPolicy p;
  // Without field 13 the policy keeps its defaults.
  if (const auto in = Nested(13)) {
    GetFields(*in, 1, p.flags, p.addresses, p.packet_size, p.interval_ms, p.count, p.period_ms, p.reserved,
              p.quality_threshold, p.poor_quality_count);
  }
  return p;
}

std::string QueryAccessResponse::GetAnyCastIp() const {
  std::string text;
  for (const std::string& address : Get<std::vector<std::string>>(14)) text += address + ';';
  return text;
}

// Defined here and not in the header, which is enough because the callers are all in this file.
template <class Config>
std::optional<Config> QueryConfigResponse::ReadGroup(int field, void (*read)(const PbBase&, Config&)) const {
  Config config;
  if (!Has(field)) return config;
  const auto group = Nested(field);
  // Has has already found the field, so a null here means that its content could not be read as a
  // message.
  if (!group) return std::nullopt;
  read(*group, config);
  return config;
}

std::optional<LogUploadConfig> QueryConfigResponse::GetLogUploadConfig() const {
  return ReadGroup<LogUploadConfig>(1, [](const PbBase& in, LogUploadConfig& c) {
    GetFields(in, 1, c.upload_disabled, c.first_period, c.second_period, c.max_upload_times, c.max_log_size,
              c.online_log_enabled);
  });
}

std::optional<mistra::ServerAudioPlayConfig> QueryConfigResponse::GetAudioPlayConfig() const {
  // Shares group 2 with GetVideoConfig, which reads fields 3, 4 and 6 of it, while this takes 5
  // and 7 to 16.
  return ReadGroup<mistra::ServerAudioPlayConfig>(2, [](const PbBase& in, mistra::ServerAudioPlayConfig& c) {
    GetFields(in, 5, c.stutter_delimit);
    GetFields(in, 7, c.expired_threshold, c.peak_factor, c.keep_factor, c.limit_probability);
    GetFields(in, 11, c.audio_min_cache_anchor, c.audio_max_cache_anchor, c.audio_min_cache_audience,
              c.audio_max_cache_audience, c.play_value_1, c.play_value_2);
  });
}

// Gathers its values from two groups, the playback group 2 and the video group 3. They are read
// independently, so losing one doesn't affect what the other gives.
mistra::ServerVideoConfig QueryConfigResponse::GetVideoConfig() const {
  mistra::ServerVideoConfig c;
  if (const auto play = Nested(2)) {
    GetFields(*play, 3, c.high_video_decoder_cache_threshold, c.low_video_decoder_cache_threshold);
    GetFields(*play, 6, c.video_freeze_delimit);
  }
  if (const auto video = Nested(3)) {
    GetFields(*video, 1, c.enable_vui, c.max_capture_framerate, c.disable_nature_beauty_filter, c.unlimited_gop, c.svc);
  }
  return c;
}

std::optional<mistra::ServerAudioConfig> QueryConfigResponse::GetAudioConfig() const {
  return ReadGroup<mistra::ServerAudioConfig>(4, [](const PbBase& in, mistra::ServerAudioConfig& c) {
    // The three functions fill separate parts of the record from one message, so their order
    // doesn't matter.
    GetAudioConfigCommon(in, c.common);
    GetAudioConfigAndroid(in, c.android);
    GetAudioConfigWindows(in, c.windows);
    GetFields(in, 21, c.server_switch_1);
    GetFields(in, 14, c.server_switch_2);
  });
}

std::optional<ServerQosConfig> QueryConfigResponse::GetQosConfig() const {
  // Needed ahead of ReadGroup, which would answer an absent group with a default record. This way
  // a caller can tell that the server said nothing.
  if (!Has(5)) return std::nullopt;
  return ReadGroup<ServerQosConfig>(5,
                                    [](const PbBase& in, ServerQosConfig& c) { GetFields(in, 1, c.pacing_strategy); });
}

std::optional<mistra::ServerBaseConfig> QueryConfigResponse::GetBaseConfig() const {
  mistra::ServerBaseConfig config;
  const auto group = Nested(6);
  // Asks for the value and not just the group: a group without field 1 gives nothing as well.
  if (!group || !pb::Get(*group, 1, config.forbid_local_dumping_)) return std::nullopt;
  return config;
}

std::optional<ServerStreamEncodeConfig> QueryConfigResponse::GetStreamEncodeConfig() const {
  return ReadGroup<ServerStreamEncodeConfig>(7, [](const PbBase& in, ServerStreamEncodeConfig& c) {
    // Nine values in fields 1 to 9, five for video and then four for audio.
    GetFields(in, 1, c.video_encode_width, c.video_encode_height, c.video_encode_fps, c.video_encode_gop,
              c.video_encode_kbps, c.audio_encode_sample_rate, c.audio_encode_channel_num, c.audio_encode_kbps,
              c.audio_encode_codec_type);
  });
}

}  // namespace wavo
