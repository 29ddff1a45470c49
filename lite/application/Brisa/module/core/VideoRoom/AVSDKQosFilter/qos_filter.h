#pragma once

#include <json/value.h>

#include <QString>
#include <atomic>
#include <string>

#include "lite/application/Brisa/interfaces/camera_types.h"
#include "lite/application/WavoWarper/api/video_room_callback.h"

class IVideoRoomCoreController;
class IZuzVideoRoom;

// Rewrites the quality settings that the room pushes for the outgoing streams before the room applies them: fixed
// settings while a share or a placeholder runs, bitrate by the role's quality name, the primary-school rules, the
// server's bitrate factors and, on a developer's machine, the values of a local file. It also writes values back
// into the room for a camera fed by the application.
//
// The pushes arrive on the room's thread; the setters run on the main thread. What both read is atomic, and the
// developer values are read once, at construction.
class CAVSDKQosFilter {
 public:
  using SDKVideoQosType = IVideoRoomControllerCallBack::SDKVideoQosType;

  // The developer file's name, in the folder of the developer marker.
  static constexpr const char* kDevParamFileName = "zuz_video_param.JsonCpp";
  static QString DevParamFilePath();

  // The host outlives the filter. The developer file is read here, on a developer's machine.
  explicit CAVSDKQosFilter(IVideoRoomCoreController* host);

  // The first rewrite of a video push. The role name is UTF-8; `view` may be null.
  void OnVideoQosPush(SDKVideoQosType type, unsigned& bitrate, unsigned& width, unsigned& height, unsigned& fps,
                      tagViewStruct* view, const std::string& roleName, bool screenOrWindowSharing,
                      bool mediaFileSharing, bool cameraSharing, bool pipNotComposited, bool placeholderVideoPushing,
                      bool forStudent);
  // The second rewrite: the server's bitrate factor and the developer values.
  void FinalVideoQosPush(SDKVideoQosType type, unsigned& bitrate, unsigned& width, unsigned& height, unsigned& fps,
                         tagViewStruct* view, const std::string& roleName, bool screenOrWindowSharing,
                         bool mediaFileSharing, bool cameraSharing, bool pipNotComposited,
                         bool placeholderVideoPushing);
  // The five flags pass unchanged.
  void OnAudioQosPush(bool& flag1, bool& flag2, bool& flag3, bool& flag4, bool& flag5, unsigned& codecType,
                      unsigned& bitrate, unsigned& sampleRate, unsigned& channels);

  void SetHightQualityAudio(bool on);
  bool GetIsHightQualityAudio() const { return m_isHightQualityAudio; }
  void SetCameraSharingType(SharingCameraType type);
  // For a camera fed by the application, lets the room's encoder use the whole QP range.
  void UpdateSDKQosInfo();
  // Each factor is held within 0.3 to 1.5; the bitrate is then scaled by (factor + 1) / 2.
  void SetBiteRateCoefficient(float subStream, float mainStream);
  float GetAvgVideoStreemCoefficient() const;
  void UpdateCameraResolution(int width, int height);

 private:
  static constexpr unsigned kAacHighQualityCodec = 4129;

  IZuzVideoRoom* Room() const;
  // The developer object for `key`, or null.
  const Json::Value& DevObject(const char* key) const;

  std::atomic<SharingCameraType> m_sharingCameraType = SharingCamera_None;
  IVideoRoomCoreController* const m_host;
  std::atomic<bool> m_isHightQualityAudio = false;
  std::atomic<float> m_subStreamBitrateCoefficient = 1.0f;
  std::atomic<float> m_mainStreamBitrateCoefficient = 1.0f;
  Json::Value m_devVideoParam;
  // The server's "LiveRoomEnableHD", read on the main thread at construction: its pairs are not for other threads.
  const bool m_liveRoomEnableHD;
};
