#include "rtc/sdk/wavo/experimental/experimental_api_invoker.h"

#include <array>

#include "rtc/mistra_base/log/online_logger.h"
#include "rtc/sdk/wavo/experimental/parameters.h"

namespace mistra::wavo {
namespace {

enum class Logging { kNever, kLocal, kOnline };

constexpr std::string_view kCallerThreadApi = "setEncodedDataProcessingListener";

bool IsSensitive(std::string_view name) { return name == "updatePrivateMapKey" || name == "disconnectOtherRoom"; }

// A request that cannot be parsed is searched for the words that go with a secret.
bool MayHoldSecret(const std::string& request) {
  return std::ranges::any_of(std::array{"rivateMapKey", "disconnectOtherRoom", "\"sign\""},
                             [&](const char* word) { return request.find(word) != std::string::npos; });
}

}  // namespace

struct ExperimentalApiInvoker::Api {
  void (ExperimentalApiInvoker::*handler)(Params);
  Logging logging;
};

const ExperimentalApiInvoker::Api* ExperimentalApiInvoker::FindApi(const std::string& name) {
  using enum Logging;
  using Self = ExperimentalApiInvoker;
  static constexpr std::pair<std::string_view, Api> kApis[] = {
      {"exitRoomWhenTerminate", {&Self::SetExitRoomWhenTerminate, kLocal}},
      {"SetAudioCacheParams", {&Self::SetAudioCacheParams, kLocal}},
      {"sendJsonCMD", {&Self::SendJsonCMD, kLocal}},
      {"setAudioQualityEx", {&Self::SetAudioQualityEx, kOnline}},
      {"enableAudioAEC", {&Self::SetAudioAECEnabled, kOnline}},
      {"enableAudioANS", {&Self::SetAudioANSEnabled, kOnline}},
      {"enableAudioAGC", {&Self::SetAudioAGCEnabled, kOnline}},
      {"enableBlackStream", {&Self::SetBlackStreamEnabled, kOnline}},
      {"setVideoEncodeParamEx", {&Self::SetVideoEncodeParamEx, kOnline}},
      {"setDecoderStrategy", {&Self::SetDecoderStrategy, kOnline}},
      {"enableBackgroundDecoding", {&Self::SetBackgroundDecodingEnabled, kLocal}},
      {"setExposureTargetBias", {&Self::SetExposureTargetBias, kOnline}},
      {"setCaptureResolution", {&Self::SetCaptureResolution, kOnline}},
      {"setMediaCodecConfig", {&Self::SetMediaCodecConfig, kOnline}},
      {"setScreenCaptureCropRect", {&Self::SetScreenCaptureCropRect, kOnline}},
      {"enableHevcEncode", {&Self::SetHEVCEnabled, kLocal}},
      {"setNetEnv", {&Self::SetNetEnv, kLocal}},
      {"setPerformanceMode", {&Self::SetPerformanceMode, kOnline}},
      {"setLogUploadMode", {&Self::SetLogUploadMode, kLocal}},
      {"checkDuplicateEnterRoom", {&Self::SetCheckDuplicateEnterRoom, kOnline}},
      {"reportOnlineLog", {&Self::ReportOnlineLog, kLocal}},
      {"addCustomMonitorEvent", {&Self::AddCustomMonitorEvent, kLocal}},
      {"setSEIPayloadType", {&Self::SetSeiPayloadType, kLocal}},
      {"setLocalAudioMuteMode", {&Self::SetLocalAudioMuteMode, kOnline}},
      {"setFramework", {&Self::SetFramework, kLocal}},
      {"setRoomType", {&Self::SetRoomType, kLocal}},
      {kCallerThreadApi, {&Self::SetEncodedDataProcessingListener, kOnline}},
      {"setAudioCacheType", {&Self::SetAudioCacheType, kLocal}},
      {"enableChorus", {&Self::SetChorusEnable, kLocal}},
      {"setLowLatencyModeEnabled", {&Self::SetLowLatencyModeEnabled, kLocal}},
      {"setQosAppScene", {&Self::SetQosAppScene, kOnline}},
      {"disconnectOtherRoom", {&Self::DisconnectOtherRoom, kOnline}},
      {"updatePrivateMapKey", {&Self::UpdatePrivateMapKey, kLocal}},
      {"updateROIConfig", {&Self::UpdateRoiConfig, kNever}},
      {"setStereoCaptureStrategy", {&Self::SetStereoCaptureStrategy, kOnline}},
      {"setCustom3aImplement", {&Self::SetCustom3aImplement, kLocal}},
      {"setScreenCaptureAutoRotateEnabled", {&Self::SetScreenCaptureAutoRotateEnabled, kOnline}},
      {"cameraPreviewOrientation", {&Self::SetCameraPreviewOrientation, kLocal}},
      {"preloadMusic", {&Self::PreloadMusic, kOnline}},
      {"setAudioPacketExtraDataListener", {&Self::SetAudioPacketExtraDataListener, kLocal}},
      {"keepCapturingAfterExiting", {&Self::KeepCapturingAfterExiting, kLocal}},
      {"enableBluetoothA2DP", {&Self::SetBluetoothA2DPEnabled, kOnline}},
  };
  for (const auto& [known, api] : kApis) {
    if (known == name) return &api;
  }
  return nullptr;
}

ExperimentalApiInvoker::ExperimentalApiInvoker(audio::AudioEngine* audio_engine, LocalAudioManager* local_audio,
                                               LocalVideoManager* local_video, RemoteVideoManager* remote_video,
                                               PipelineInterface* pipeline, ::wavo::Engine* engine,
                                               std::shared_ptr<OnlineLogger> logger)
    : audio_engine_(audio_engine),
      local_audio_(local_audio),
      local_video_(local_video),
      remote_video_(remote_video),
      pipeline_(pipeline),
      engine_(engine),
      logger_(std::move(logger)) {}

void ExperimentalApiInvoker::AddLog(const std::shared_ptr<OnlineLogger>& logger, const std::string& request) {
  const auto root = platform::ParseJsonObject(request);
  if (!root) {
    return MISTRA_LOG(kError, "wavo_api callExperimentalAPI[json invalid]: {}",
                      MayHoldSecret(request) ? "(withheld)" : request);
  }
  const auto name = parameters::Text(*root, "api");
  if (!name) return;
  const Api* api = FindApi(*name);
  if (!api) return MISTRA_LOG(kError, "wavo_api callExperimentalAPI[illegal api]: {}", *name);

  const std::string line = "wavo_api callExperimentalAPI: " + (IsSensitive(*name) ? *name : request);
  if (api->logging == Logging::kOnline) logger->Log(LogMessageLevel::kApi, line, "");
  if (api->logging == Logging::kLocal) MISTRA_LOG(kInfo, "{}", line);
}

bool ExperimentalApiInvoker::NeedExecuteWithoutThreadSwitch(const std::string& request) {
  const auto root = platform::ParseJsonObject(request);
  return root && parameters::Text(*root, "api") == kCallerThreadApi;
}

void ExperimentalApiInvoker::CallAPI(const std::string& request) {
  const auto root = platform::ParseJsonObject(request);
  if (!root) return;
  const Api* api = FindApi(platform::JsonString(*root, "api"));
  const Json::Value& params = platform::JsonMember(*root, "params");
  if (api && params.isObject()) (this->*api->handler)(params);
}

}  // namespace mistra::wavo
