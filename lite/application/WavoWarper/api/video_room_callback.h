#pragma once

#include <string>

#include "lite/application/WavoWarper/api/video_render_callback.h"
#include "lite/application/WavoWarper/api/video_room_records.h"

namespace Zuz {

enum ZuzUserAVStateEvt : int {
  EVENT_ID_NONE = 0,
  EVENT_ID_ENTER = 1,
  EVENT_ID_EXIT = 2,
  EVENT_ID_HAS_CAMERA_VIDEO = 3,
  EVENT_ID_NO_CAMERA_VIDEO = 4,
  EVENT_ID_HAS_AUDIO = 5,
  EVENT_ID_NO_AUDIO = 6,
  EVENT_ID_HAS_SCREEN_VIDEO = 7,
  EVENT_ID_NO_SCREEN_VIDEO = 8,
  EVENT_ID_HAS_MEDIA_VIDEO = 9,
  EVENT_ID_NO_MEDIA_VIDEO = 10,
};

}  // namespace Zuz

// The kinds of OnOperatorResule. Unless said otherwise the first parameter is 0 or an SDK error code (sign-extended),
// and the second 1 for a start or an error and 0 for a stop.
enum PellixCallbackType : int {
  CALLBACK_BEGIN = 3144,
  WM_ON_LOGIN,
  WM_ON_LOGOUT,
  WM_ON_START_CONTEXT,
  WM_ON_ENTER_ROOM,
  WM_ON_EXIT_ROOM,              // The SDK's reason, 0.
  WM_ON_ENDPOINTS_UPDATE_INFO,  // An int* to a ZuzUserAVStateEvt and an EndpointUpdateList*; the receiver deletes both.
  WM_ON_REQUEST_VIEW_LIST,
  WM_ON_CANCEL_ALL_VIEW,
  WM_ON_MIC_OPERATION,
  WM_ON_PLAYER_OPERATION,
  WM_ON_SCREEN_SHARE_SEND_OPERATION,
  WM_ON_ACCOMPANY_OPERATION,
  WM_ON_CAMERA_OPERATION,
  WM_ON_MEDIA_FILE_OPEN_OPERATION,
  WM_ON_CAMERA_CHANGE,
  WM_ENDPOINT_MENU_ITEM,
  WM_ON_AUDIO_DEVICE_DETECT,  // 0, a ZuzDetectedDeviceInfo* that lives for ten more seconds.
  WM_ON_CHANGE_AUTH_COMPLETE,
  WM_ON_CHANGE_ROLE,
  WM_TEST_UI_MSG,
  WM_SWITCH_ROOM_COMPLETE,
  WM_ON_MEDIA_FILE_LAG_WARNING,
  CALLBACK_END,
};

// What the video room tells its client, which must be a QObject and is held weakly. Frames, log lines and some
// operation results come on the SDK's threads; frame data is valid only during the call.
class IVideoRoomControllerCallBack {
 public:
  using PellixCallbackType = ::PellixCallbackType;

  enum WavoConnectionState : int {
    ConnectionState_None = 0,
    ConnectionState_TryingConnecting = 1,
    ConnectionState_Connected = 2,
  };
  enum HalvexSence : int { HalvexSence_None = 0, HalvexSence_Live = 1 };
  enum SDKVideoQosType : int { VideoQos_Main = 0, VideoQos_Small = 1, VideoQos_Sub = 2 };

  virtual void OnOperatorResule(PellixCallbackType type, unsigned long long first, long long second) = 0;
  virtual void OnPellixLog(QString line) = 0;
  // Code 0 is success.
  virtual void OnEnterRoomResult(int code, const std::string& message, int bizCode, const std::string& bizMessage,
                                 int roomId) = 0;
  virtual void OnRealPellixLog(QString line, int level) = 0;

  // A local picture, which may be changed in place before it is encoded or, on the render path, shown.
  virtual void OnSDKPreEncodeFrame(void* i420, int width, int height, Zuz::ZuzVideoSrcType type, uint64_t timestamp,
                                   bool fromRenderPath) = 0;
  virtual void OnPreMixAudioFrame(unsigned bits, unsigned channels, unsigned sampleRate, uint8_t* data, unsigned length,
                                  uint64_t timestamp) = 0;
  virtual void OnPreSendAudioFrame(unsigned bits, unsigned channels, unsigned sampleRate, uint8_t* data,
                                   unsigned length, uint64_t timestamp) = 0;
  virtual void OnPreMicCaptureAudioFrame(unsigned bits, unsigned channels, unsigned sampleRate, uint8_t* data,
                                         unsigned length, uint64_t timestamp) = 0;
  // The volume, 0 to 100, is measured for one frame in five and 0 otherwise.
  virtual void OnPreRecvAudioFrame(uint64_t timestamp, const std::string& userId, int volume) = 0;
  virtual void OnSDKRemortVideo(const QString& userId, void* i420, int width, int height, Zuz::ZuzVideoSrcType type,
                                uint64_t timestamp) = 0;

  virtual void OnUserMicVolumeChange(uint64_t user, unsigned volume) = 0;
  virtual void OnUserNetQualityChange(uint64_t user, int quality) = 0;
  virtual void HandleAudioDeviceDetect(QString deviceName, QString deviceId, int deviceKind, bool isAdded,
                                       bool isCurrentDevice) = 0;

  // These six, OnPellixLog and OnPreMixAudioFrame serve video rooms on other SDKs; this library calls none of them.
  virtual bool OnInitHalvexEngine(StringPairVector* configs, HalvexSence* scene) = 0;
  virtual void OnCameraPluginStatusChanged() = 0;
  virtual void OnPreRoomConnectBreakup() = 0;
  virtual void OnPreOpenCamera(unsigned& fps, unsigned& width, unsigned& height) = 0;
  virtual void OnVideoQosPush(SDKVideoQosType type, unsigned& bitrate, unsigned& width, unsigned& height, unsigned& fps,
                              tagViewStruct* view) = 0;
  virtual void OnAudioQosPush(bool&, bool&, bool&, bool&, bool&, unsigned&, unsigned&, unsigned&, unsigned&) = 0;

  virtual void OnWavoConnectionStateChange(WavoConnectionState state) = 0;
  virtual void onRecvCustomCmdMsgByRoomUDP(const char* userId, int cmdId, unsigned seq, const uint8_t* data,
                                           unsigned size) = 0;

 protected:
  ~IVideoRoomControllerCallBack() = default;
};
