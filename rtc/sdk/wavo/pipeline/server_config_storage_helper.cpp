#include "rtc/sdk/wavo/pipeline/server_config_storage_helper.h"

#include "rtc/mistra_base/dump/dump_writer.h"

namespace mistra::wavo {
namespace {

using Helper = WavoServerConfigStorageHelper;

void Fields(ServerAudioConfig& config, auto field) {
  AudioConfigCommon& common = config.common;
  field("Mistra.Audio.common.force.sample.rate", common.force_sample_rate);
  field("Mistra.Audio.common.force.bitrate.kbps", common.force_bitrate_kbps);
  field("Mistra.Audio.common.force.channels", common.force_channels);
  field("Mistra.Audio.common.force.encode.mode", common.force_encode_mode);
  field("Mistra.Audio.common.force.system.type", common.force_system_volume_type);
  field("Mistra.Audio.common.aec.level", common.aec_level);
  field("Mistra.Audio.common.ans.level", common.ans_level);
  field("Mistra.Audio.common.agc.level", common.agc_level);
  field("Mistra.Audio.common.enable.sync.3a", common.enable_sync_3a);
  field("Mistra.Audio.common.ai.3a.enable.strategy", common.enable_ai_3a);
  field("Mistra.Audio.common.enable.device.abnormal.detection", common.enable_abnormal_detection);
  field("Mistra.Audio.common.restart.device.on.exception", common.enable_restart_device_on_exception);
  field("Mistra.Audio.common.min.restart.device.min.interval.ms", common.min_restart_device_interval);
  field("Mistra.Audio.common.max.stream.to.play", common.max_streams_to_play);
  field("Mistra.Audio.common.force.voip.strategy.when.capture.only", config.force_voip_when_capture_only);
}

void Fields(ServerAudioPlayConfig& config, auto field) {
  field("Mistra.Audio.play.min.cache.anchor", config.audio_min_cache_anchor);
  field("Mistra.Audio.play.max.cache.anchor", config.audio_max_cache_anchor);
  field("Mistra.Audio.play.min.cache.audience", config.audio_min_cache_audience);
  field("Mistra.Audio.play.max.cache.audience", config.audio_max_cache_audience);
  field("Mistra.Audio.play.stutter.delimit", config.stutter_delimit);
  field("Mistra.Audio.play.expired.threshold", config.expired_threshold);
  field("Mistra.Audio.play.peak.factor", config.peak_factor);
  field("Mistra.Audio.play.keep.factor", config.keep_factor);
  field("Mistra.Audio.play.limit.probability", config.limit_probability);
}

void Fields(ServerVideoConfig& config, auto field) {
  field("Mistra.Video.common.freeze.delimit", config.video_freeze_delimit);
  field("Mistra.Video.common.high.video.decoder.cache.threshold", config.high_video_decoder_cache_threshold);
  field("Mistra.Video.common.low.video.decoder.cache.threshold", config.low_video_decoder_cache_threshold);
  field("Mistra.Video.common.unlimited.gop", config.unlimited_gop);
  field("Mistra.Video.common.svc", config.svc);
  field("Mistra.Video.ios.max.capture.framerate", config.max_capture_framerate);
  field("Mistra.Video.ios.disable.nature.beauty.filter", config.disable_nature_beauty_filter);
  field("Mistra.Video.android.enable.vui", config.enable_vui);
}

void Fields(ServerBaseConfig& config, auto field) {
  field(DumpWriter::kBaseConfigKeyForbidLocalDumping, config.forbid_local_dumping_);
}

template <class Config>
Config Read(Helper::Storage storage) {
  Config config;
  if (!storage) return config;
  Fields(config, [&]<class T>(const char* key, T& value) {
    if (const auto stored = storage->GetUint32(key)) value = static_cast<T>(*stored);
  });
  return config;
}

// Each write waits for the disk, and the service mostly repeats itself, so only changes are written.
template <class Config>
void Write(Helper::Storage storage, Config config) {
  if (!storage) return;
  Fields(config, [&](const char* key, auto value) {
    const auto number = static_cast<uint32_t>(value);
    if (storage->GetUint32(key) != number) storage->Put(key, number);
  });
}

}  // namespace

ServerAudioConfig Helper::GetServerAudioConfig(Storage storage) { return Read<ServerAudioConfig>(storage); }
ServerAudioPlayConfig Helper::GetServerAudioPlayConfig(Storage storage) { return Read<ServerAudioPlayConfig>(storage); }
ServerVideoConfig Helper::GetServerVideoConfig(Storage storage) { return Read<ServerVideoConfig>(storage); }
ServerBaseConfig Helper::GetServerBaseConfig(Storage storage) { return Read<ServerBaseConfig>(storage); }

void Helper::SetAudioPersistStorage(Storage storage, const ServerAudioConfig& config) { Write(storage, config); }
void Helper::SetAudioPlayPersistStorage(Storage storage, const ServerAudioPlayConfig& config) {
  Write(storage, config);
}
void Helper::SetVideoPersistStorage(Storage storage, const ServerVideoConfig& config) { Write(storage, config); }
void Helper::SetBasePersistStorage(Storage storage, const ServerBaseConfig& config) { Write(storage, config); }

}  // namespace mistra::wavo
