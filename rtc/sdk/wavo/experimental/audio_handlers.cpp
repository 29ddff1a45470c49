#include "rtc/audio/audio_engine.h"
#include "rtc/audio/device/audio_device.h"
#include "rtc/audio/dsp_processing/audio_dsp_config_manager.h"
#include "rtc/sdk/common/manager/audio_effect_manager.h"
#include "rtc/sdk/wavo/experimental/experimental_api_invoker.h"
#include "rtc/sdk/wavo/experimental/parameters.h"
#include "rtc/sdk/wavo/pipeline/audio/local_audio_manager.h"
#include "rtc/sdk/wavo/pipeline/pipeline_interface.h"
#include "rtc/sdk/wavo/pipeline/server_config_storage_helper.h"
#include "rtc/wavo/engine.h"

namespace mistra::wavo {
namespace {

using namespace parameters;

constexpr int kFullLevel = 100;
constexpr int kBitsPerKilobit = 1024;

// 0 is off.
std::optional<int> ProcessingLevel(const Json::Value& params, std::string_view api) {
  const auto enable = IsEnable(params);
  if (!enable) {
    RefuseLacking(api, "enable.");
    return std::nullopt;
  }
  return *enable ? Integer(params, "level").value_or(kFullLevel) : 0;
}

// An absent key leaves the function null. False for a value that is no address.
template <class Function>
bool ReadFunction(const Json::Value& params, const char* key, Function*& function) {
  if (!params.isMember(key)) return true;
  const auto address = Unsigned64(params, key);
  if (!address) MISTRA_LOG(kWarning, "setCustom3aImplement[illegal type]: {}", key);
  function = reinterpret_cast<Function*>(address.value_or(0));
  return address.has_value();
}

}  // namespace

void ExperimentalApiInvoker::SetAudioCacheParams(Params params) {
  const auto shortest = Integer(params, "min_cache_time");
  if (!shortest) return RefuseLacking("SetAudioCacheParams", "min_cache_time");
  const auto longest = Integer(params, "max_cache_time");
  if (!longest) return RefuseLacking("SetAudioCacheParams", "max_cache_time");
  engine_->SetAudioCacheLimits(*shortest, *longest);
}

void ExperimentalApiInvoker::SetAudioCacheType(Params params) {
  const auto number = Integer(params, "type");
  if (!number) return RefuseLacking("setAudioCacheType", "type");
  const auto type = WavoAudiencePlayType(*number);
  MISTRA_LOG(kInfo, "SetAudioCacheType, type:{}", AudiencePlayTypeToString(type));
  const auto config =
      WavoServerConfigStorageHelper::GetServerAudioPlayConfig(PersistStorageFactory::GetGlobalStorage());
  if (type == WavoAudiencePlayType::kLowDelay) {
    engine_->SetAudioCacheLimits(config.audio_min_cache_anchor, config.audio_max_cache_anchor);
  } else {
    engine_->SetAudioCacheLimits(config.audio_min_cache_audience, config.audio_max_cache_audience);
  }
}

void ExperimentalApiInvoker::SetAudioQualityEx(Params params) {
  const int kilobits = IntegerIn(params, "bitrate", 0, INT_MAX / kBitsPerKilobit).value_or(0);
  local_audio_->SetAudioQualityByCustom({.sample_rate = Integer(params, "sampleRate").value_or(0),
                                         .channels = Integer(params, "channel").value_or(0),
                                         .encode_bitrate = kilobits * kBitsPerKilobit,
                                         .encode_mode = Integer(params, "encodeMode").value_or(0)});
}

void ExperimentalApiInvoker::SetAudioAECEnabled(Params params) {
  const auto level = ProcessingLevel(params, "enableAudioAEC");
  if (level) audio_engine_->Get3aControlInterface()->SetAecEnabledByCustom(*level);
}

void ExperimentalApiInvoker::SetAudioANSEnabled(Params params) {
  const auto level = ProcessingLevel(params, "enableAudioANS");
  if (level) audio_engine_->Get3aControlInterface()->SetAnsEnabledByCustom(*level);
}

void ExperimentalApiInvoker::SetAudioAGCEnabled(Params params) {
  const auto level = ProcessingLevel(params, "enableAudioAGC");
  if (level) audio_engine_->Get3aControlInterface()->SetAgcEnabledByCustom(*level);
}

void ExperimentalApiInvoker::SetLocalAudioMuteMode(Params params) {
  const auto mode = Choice(params, "mode", {0, 1, 2}, "SetLocalAudioMuteMode", "mode");
  if (mode) local_audio_->SetMuteMode(::wavo::AudioMuteMode(*mode));
}

void ExperimentalApiInvoker::SetChorusEnable(Params params) {
  const auto enable = IsEnable(params);
  if (!enable) return Refuse("SetChorusEnable: get enable failed.");
  const auto source = Integer(params, "audioSource");
  if (!source) return Refuse("SetChorusEnable: get audioSource failed.");
  engine_->SetChorusParam({*enable, *source});
}

void ExperimentalApiInvoker::SetLowLatencyModeEnabled(Params params) {
  const auto enable = IsEnable(params);
  if (!enable) return Refuse("SetLowLatencyModeEnabled: get enable failed.");
  audio_engine_->GetDevice()->SetLowLatencyModeEnabled(*enable);
}

void ExperimentalApiInvoker::SetBluetoothA2DPEnabled(Params params) {
  const auto enable = IsEnable(params);
  if (!enable) return Refuse("SetBluetoothA2DPEnabled: get enable failed.");
  audio_engine_->GetDevice()->SetBluetoothA2DPEnabled(*enable);
}

void ExperimentalApiInvoker::SetCustom3aImplement(Params params) {
  audio::AudioEngine::Custom3aImplement custom;
  const bool readable = ReadFunction(params, "Audio3aStrategyCreator", custom.create_strategy) &&
                        ReadFunction(params, "Audio3aStrategyDestroyer", custom.destroy_strategy) &&
                        ReadFunction(params, "Audio3aProcessorCreator", custom.create_processor) &&
                        ReadFunction(params, "Audio3aProcessorDestroyer", custom.destroy_processor);
  if (!readable) return;
  const bool has_strategy = custom.create_strategy && custom.destroy_strategy;
  const bool has_processor = custom.create_processor && custom.destroy_processor;
  if (!has_strategy && !has_processor)
    return MISTRA_LOG(kWarning, "setCustom3aImplement[illegal value]: invalid params");
  audio_engine_->SetCustom3aImplement(custom);
}

void ExperimentalApiInvoker::PreloadMusic(Params params) {
  const auto id = Integer(params, "musicId");
  if (!id) return MISTRA_LOG(kWarning, "preloadMusic[lack parameter or illegal type]: musicId.");
  const auto path = Text(params, "path");
  if (!path) return MISTRA_LOG(kWarning, "preloadMusic[lack parameter or illegal type]: path.");
  const auto effects = pipeline_->GetAudioEffectManager();
  if (!effects) return MISTRA_LOG(kWarning, "preloadMusic: GetAudioEffectManager is nullptr.");
  effects->PreloadMusic({.id = *id, .path = *path, .start_time_ms = Integer(params, "startTimeMS").value_or(0)});
}

}  // namespace mistra::wavo
