#pragma once

#include <json/value.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "rtc/sdk/wavo/pipeline/records.h"
#include "rtc/video/types/params.h"

namespace wavo {
class Engine;
}
namespace mistra {
class OnlineLogger;
}
namespace mistra::audio {
class AudioEngine;
}

namespace mistra::wavo {

class AudioPacketExtraDataListener;
class EncodedDataProcessingListener;
class LocalAudioManager;
class LocalVideoManager;
class PipelineInterface;
class RemoteVideoManager;

// Carries out requests of the form {"api": name, "params": {...}}, which reach settings that have no operation of their
// own. A request has no answer; one that is refused changes nothing and leaves a line in the log.
class ExperimentalApiInvoker {
 public:
  // All of them belong to the pipeline, and outlive the invoker.
  ExperimentalApiInvoker(audio::AudioEngine* audio_engine, LocalAudioManager* local_audio,
                         LocalVideoManager* local_video, RemoteVideoManager* remote_video, PipelineInterface* pipeline,
                         ::wavo::Engine* engine, std::shared_ptr<OnlineLogger> logger);

  // Any thread. Secrets are left out.
  static void AddLog(const std::shared_ptr<OnlineLogger>& logger, const std::string& request);
  static bool NeedExecuteWithoutThreadSwitch(const std::string& request);
  // On the pipeline's thread, unless the request needs no switch.
  void CallAPI(const std::string& request);

 private:
  using Params = const Json::Value&;
  struct Api;
  static const Api* FindApi(const std::string& name);

  // audio_handlers.cpp
  void SetAudioCacheParams(Params params);
  void SetAudioCacheType(Params params);
  void SetAudioQualityEx(Params params);
  void SetAudioAECEnabled(Params params);
  void SetAudioANSEnabled(Params params);
  void SetAudioAGCEnabled(Params params);
  void SetLocalAudioMuteMode(Params params);
  void SetChorusEnable(Params params);
  void SetLowLatencyModeEnabled(Params params);
  void SetBluetoothA2DPEnabled(Params params);
  void SetCustom3aImplement(Params params);
  void PreloadMusic(Params params);

  // room_handlers.cpp
  void SetExitRoomWhenTerminate(Params params);
  void SendJsonCMD(Params params);
  void SetNetEnv(Params params);
  void SetLogUploadMode(Params params);
  void SetCheckDuplicateEnterRoom(Params params);
  void ReportOnlineLog(Params params);
  void AddCustomMonitorEvent(Params params);
  void SetSeiPayloadType(Params params);
  void SetFramework(Params params);
  void SetRoomType(Params params);
  void SetQosAppScene(Params params);
  void DisconnectOtherRoom(Params params);
  void UpdatePrivateMapKey(Params params);
  void SetEncodedDataProcessingListener(Params params);
  void SetAudioPacketExtraDataListener(Params params);

  // video_handlers.cpp
  void SetBlackStreamEnabled(Params params);
  void SetVideoEncodeParamEx(Params params);
  void SetDecoderStrategy(Params params);
  void SetBackgroundDecodingEnabled(Params params);
  void SetCaptureResolution(Params params);
  void SetMediaCodecConfig(Params params);
  void SetHEVCEnabled(Params params);
  void SetPerformanceMode(Params params);
  void UpdateRoiConfig(Params params);
  void SetScreenCaptureAutoRotateEnabled(Params params);
  void SetCameraPreviewOrientation(Params params);
  void KeepCapturingAfterExiting(Params params);
  // Only if the stream is capturing from that source.
  void SetCaptureParams(WavoVideoStreamType type, video::SourceType source, const video::CaptureParams& params);

  // Accepted, and without meaning on a desktop.
  void SetExposureTargetBias(Params) {}
  void SetScreenCaptureCropRect(Params) {}
  void SetStereoCaptureStrategy(Params) {}

  audio::AudioEngine* const audio_engine_;
  LocalAudioManager* const local_audio_;
  LocalVideoManager* const local_video_;
  RemoteVideoManager* const remote_video_;
  PipelineInterface* const pipeline_;
  ::wavo::Engine* const engine_;
  const std::shared_ptr<OnlineLogger> logger_;

  // The engine holds both weakly. The first is set on the callers' threads.
  std::mutex encoded_data_mutex_;
  std::shared_ptr<EncodedDataProcessingListener> encoded_data_listener_;
  std::shared_ptr<AudioPacketExtraDataListener> extra_data_listener_;
};

}  // namespace mistra::wavo
