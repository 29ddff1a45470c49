/*
 * Makes log text of the configuration that the servers send. Each section has a function of its
 * own that writes a label and its fields, and WavoServerConfigToString strings together the
 * sections that are present. The stream encoding defaults are not part of that whole and have a
 * separate function.
 */
#include "rtc/wavo/records/server_config.h"

#include "rtc/wavo/loggable.h"

namespace wavo {

std::string ServerAudioConfigToString(const mistra::ServerAudioConfig& config) {
  // Nearly all the printed values lie in the common part; force_voip_when_capture_only is read
  // from config itself.
  const mistra::AudioConfigCommon& c = config.common;
  return Format(
      "AudioConfig: {{aec_level:{}, ans_level:{}, agc_level:{}, enable_restart_device_on_exception:{}, "
      "min_restart_device_interval:{}, max_streams_to_play:{}, enable_sync_3a:{}, enable_ai_3a:{}, "
      "enable_abnormal_detection:{}, force_voip_when_capture_only:{}, force_sample_rate:{}, force_channels:{}, "
      "force_bitrate_kbps:{}, force_encode_mode:{}, force_system_volume_type:{}, }}",
      c.aec_level, c.ans_level, c.agc_level, c.enable_restart_device_on_exception, c.min_restart_device_interval,
      c.max_streams_to_play, c.enable_sync_3a, c.enable_ai_3a, c.enable_abnormal_detection,
      config.force_voip_when_capture_only, c.force_sample_rate, c.force_channels, c.force_bitrate_kbps,
      c.force_encode_mode, c.force_system_volume_type);
}

// For both roles the maximum stands before the minimum, anchor first and audience second. The
// arguments must keep that order, since swapped numbers would still format without complaint.
std::string ServerAudioPlayConfigToString(const mistra::ServerAudioPlayConfig& c) {
  return Format(
      "AudioPlayConfig: {{ audio_max_cache_anchor:{}, audio_min_cache_anchor:{}, audio_max_cache_audience:{}, "
      "audio_min_cache_audience:{} }}",
      c.audio_max_cache_anchor, c.audio_min_cache_anchor, c.audio_max_cache_audience, c.audio_min_cache_audience);
}

std::string ServerVideoConfigToString(const mistra::ServerVideoConfig& c) {
  return Format(
      "VideoConfig: {{ max_capture_framerate:{}, disable_nature_beauty_filter:{}, enable_vui:{}, "
      "high_video_decoder_cache_threshold:{}, low_video_decoder_cache_threshold:{}, video_freeze_delimit:{}, "
      "unlimited_gop:{}, svc:{} }}",
      c.max_capture_framerate, c.disable_nature_beauty_filter, c.enable_vui, c.high_video_decoder_cache_threshold,
      c.low_video_decoder_cache_threshold, c.video_freeze_delimit, c.unlimited_gop, c.svc);
}

// A default config gives "QosConfig: { pacing_strategy:4 }"; the doubled braces in the format
// string come out as single ones.
std::string ServerQosConfigToString(const ServerQosConfig& config) {
  return Format("QosConfig: {{ pacing_strategy:{} }}", config.pacing_strategy);
}

std::string ServerBaseConfigToString(const mistra::ServerBaseConfig& config) {
  return Format("BaseConfig: {{ forbid_local_dumping_:{} }}", config.forbid_local_dumping_);
}

std::string WavoServerConfigToString(const WavoServerConfig& config) {
  std::string text = "{ ";
  // Each section is tested before it is dereferenced, because reading an empty optional is
  // undefined. An absent section leaves no mark in the text: with audio and qos set, the
  // AudioConfig part is followed directly by ", QosConfig: { pacing_strategy:4 }".
  if (config.audio) text += ServerAudioConfigToString(*config.audio);
  if (config.audio_play) text += ", " + ServerAudioPlayConfigToString(*config.audio_play);
  if (config.video) text += ", " + ServerVideoConfigToString(*config.video);
  if (config.qos) text += ", " + ServerQosConfigToString(*config.qos);
  if (config.base) text += ", " + ServerBaseConfigToString(*config.base);
  return text + " }";
}

// Declared in wavo::internal and defined from the enclosing namespace through the qualified name.
// The parameter type needs no prefix, as names after the qualified function name are looked up in
// internal as well.
std::string internal::ServerStreamEncodeConfigToString(const ServerStreamEncodeConfig& c) {
  return Format(
      "StreamEncodeConfig: {{ video_encode_width:{}, video_encode_height:{}, video_encode_fps:{}, "
      "video_encode_gop:{}, video_encode_kbps:{}, audio_encode_sample_rate:{}, audio_encode_channel_num:{}, "
      "audio_encode_kbps:{}, audio_encode_codec_type:{},  }}",
      c.video_encode_width, c.video_encode_height, c.video_encode_fps, c.video_encode_gop, c.video_encode_kbps,
      c.audio_encode_sample_rate, c.audio_encode_channel_num, c.audio_encode_kbps, c.audio_encode_codec_type);
}

}  // namespace wavo
