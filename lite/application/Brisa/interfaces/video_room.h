#pragma once

#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "lite/application/Brisa/interfaces/camera_types.h"
#include "lite/application/WavoWarper/api/zuz_video_room.h"
#include "lite/framework/edubase/base/function.h"
#include "lite/framework/edubase/base/uid.h"
#include "lite/framework/edubase/context/event.h"

class CAVSDKQosFilter;
class CAVSdkOperator;
class CAVVideoDrawLayer;
class CZuzAudioMixer;
class QImage;
class QPoint;
class QWidget;

// A classroom's real-time room. Devices and shares belong to its operator. Main thread.
class IVideoRoomCoreController {
 public:
  enum EnterRoomFlag : int { kEnterNormally = 0, kEnterToPublish = 1, kEnterWithoutVideoRoom = 2 };
  enum AuthMapType : unsigned { kAuthReceiveOnly = 171, kAuthFull = 255 };
  // A set of bits.
  enum ShareType : unsigned { ST_SCREEN = 1, ST_WINDOW = 4, ST_MEDIA = 8, ST_CAMERA = 16 };
  enum DeviceKind : int { kMicrophone = 0, kSpeaker = 1, kCamera = 4 };
  enum SdkKind : int { kNoVideoRoom = 0, kOlderSdk = 1, kWavoSdk = 2 };
  enum VideoRoomAccType : unsigned { kAccessUnknown = 0 };
  using AVStateType = Zuz::ZuzUserAVStateEvt;

  // A user's latest frames. A stamp is 0 while its stream has had none; "sub" is the screen or media stream.
  struct AVRoomUserState {
    uint64_t audioTimeStamp = 0;
    uint64_t cameraTimeStamp = 0;
    uint64_t subTimeStamp = 0;
    uint64_t cameraServerTime = 0;
    uint64_t subServerTime = 0;
    int cameraWidth = 0;
    int cameraHeight = 0;
    int subWidth = 0;
    int subHeight = 0;
  };

  // An I420 frame; empty if none came in time.
  struct CatchImageData {
    std::string yuv;
    int width = 0;
    int height = 0;
  };

  struct EnterResult {
    int contextId = 0;
    int code = 0;
    QString msg;
    int bizCode = 0;
    QString bizMsg;
  };

  // Entering and leaving.

  // For the first success and for every failure. A fatal failure ends the class unless a handler sets `bHandled`.
  struct Evt_ClassVideoRoomEnterResult : ZuzEvent<"ClassVideoRoomEnterResult">, EnterResult {
    bool bAuthStep = false;
    bool bFatal = false;
    bool bHandled = false;
    SdkKind sdkKind = kNoVideoRoom;
  };
  struct Evt_VideoRoomEnteredOrReEntered : ZuzEvent<"VideoRoomEnteredOrReEntered">, EnterResult {};
  // For teachers and managers only. Handlers may write both fields.
  struct Evt_BeforeEnterParamRequest : ZuzEvent<"BeforeEnterParamRequest"> {
    bool bNoWaterMark = false;
    bool bTeacherOrMgr = false;
  };
  struct Evt_OnFetchEnterSignInfo : ZuzEvent<"OnFetchEnterSignInfo"> {
    ZuzEnterRoomSignExtInfo info;
  };
  // Filled by the handlers.
  struct Evt_IsNeedEnterSubVideoRoom : ZuzEvent<"IsNeedEnterSubVideoRoom"> {
    unsigned subRoomId = 0;
    std::string subSign;
    std::string subPrivateMapKey;
    bool bNeedEnterSubRoom = false;
  };
  // The room has been left for good.
  struct Evt_ExitRoom : ZuzEvent<"ExitRoom"> {
    bool bExitComplete = true;
  };
  struct Evt_ChangeRoleResult : ZuzEvent<"ChangeRoleResult"> {
    int result = 0;
    std::string role;
  };
  struct Evt_RoomSwitchResult : ZuzEvent<"RoomSwitchResult"> {
    int result = 0;
    QString text;
  };

  // Users and their streams.

  struct Evt_AVStateChange : ZuzEvent<"AVStateChange"> {
    quint64 uin = 0;
    AVStateType state{};
    unsigned shareTypes = 0;  // One's own, whoever the user is.
  };
  // In D12 classes only.
  struct Evt_UserMicVolumeChange : ZuzEvent<"UserMicVolumeChange"> {
    quint64 uin = 0;
    unsigned volume = 0;
  };
  struct Evt_UserNetQualityChange : ZuzEvent<"UserNetQualityChange"> {
    quint64 uin = 0;
    int quality = 0;
  };
  // Every three seconds.
  struct Evt_RoomStateInfo : ZuzEvent<"RoomStateInfo"> {
    QString text;
    int wifiQuality = 0;
    const ZuzRoomStatParam* statistics = nullptr;  // Valid during the delivery.
  };
  // The 3rd, 5th, 13th and 12th figure of the older SDK's buffer statistics.
  struct Evt_AudioRecvBufferStatic : ZuzEvent<"AudioRecvBufferStatic"> {
    quint64 uin = 0;
    std::array<int, 4> values{};
  };
  // A stream's first frame has passed, or the stream has ended.
  struct Evt_StreamTimeStampChange : ZuzEvent<"StreamTimeStampChange"> {
    AVStateType state{};
    quint64 uin = 0;
    int width = 0;
    int height = 0;
  };
  struct Evt_OnRecvSDKVideoRoomUDPCustomMessage : ZuzEvent<"OnRecvSDKVideoRoomUDPCustomMessage"> {
    quint64 uin = 0;
    unsigned seq = 0;
    int cmd = 0;
    const unsigned char* data = nullptr;  // Valid during the delivery.
    unsigned length = 0;
  };
  // Of outgoing frames.
  struct Evt_VideoFrameSizeChange : ZuzEvent<"VideoFrameSizeChange"> {
    int width = 0;
    int height = 0;
    int streamType = 0;  // A Zuz::ZuzVideoSrcType.
  };
  struct Evt_AudioRemortMicPeekLevel : ZuzEvent<"AudioRemortMicPeekLevel"> {
    CZuzUID uid;
    int level = 0;  // 1 to 100.
  };

  // One's own devices and shares.

  struct Evt_AudioDeviceChange : ZuzEvent<"AudioDeviceChange"> {
    std::string deviceId;
    std::string deviceName;
    DeviceKind kind = kMicrophone;
    bool usable = true;
    bool added = false;
  };
  struct Evt_CameraDeviceChange : ZuzEvent<"CameraDeviceChange"> {
    QString deviceId;
    QString deviceName;
    bool added = false;
  };
  struct Evt_PushVideoWhenNoAudioStateChange : ZuzEvent<"PushVideoWhenNoAudioStateChange"> {
    bool pushing = false;
  };
  struct Evt_AVOperatorIsBusy : ZuzEvent<"AVOperatorIsBusy"> {
    bool busy = false;
    QString operation;
  };
  struct Evt_CameraOrPIPOpenStateChange : ZuzEvent<"CameraOrPIPOpenStateChange"> {
    bool open = false;
    bool pip = false;
    bool preview = false;
    bool switching = false;
    Zuz::CameraPreviewBizType previewBizType = Zuz::CameraPreview_None;
    int code = 0;
  };
  struct Evt_CameraSelChange : ZuzEvent<"CameraSelChange"> {
    std::string cameraId;
    bool usingWavo = true;
  };
  struct Evt_CameraFileShare : ZuzEvent<"CameraFileShare"> {
    enum State : int { kComplete = 1, kStop = 2, kLoop = 3, kMediaError = 4, kPlaySucceeded = 5 };
    State state = kStop;
  };
  struct Evt_DeviceOpenStateChange : ZuzEvent<"DeviceOpenStateChange"> {
    DeviceKind kind = kMicrophone;
    bool open = false;
  };
  struct Evt_MicSelChange : ZuzEvent<"MicSelChange"> {
    std::string micId;
    std::string micName;
  };
  struct Evt_SpeakerStateChange : ZuzEvent<"SpeakerStateChange"> {
    bool open = false;
  };
  struct Evt_HoldAllShareVideoFrameStateChange : ZuzEvent<"HoldAllShareVideoFrameStateChange"> {
    bool cameraHeld = false;
    bool shareHeld = false;
  };
  struct Evt_PlayMediaFilePauseStateChange : ZuzEvent<"PlayMediaFilePauseStateChange"> {
    bool paused = false;
  };

  // A role is a number, the kinds of stream that it may send and a display name, joined by "|".
  virtual std::vector<std::string> GetRoleList() = 0;
  // Ends with Evt_ChangeRoleResult. Fetches the rights first if `auth` is more than has been granted.
  virtual void ChangeRole(const std::string& role, AuthMapType auth) = 0;
  virtual std::string GetCurrentRole() = 0;

  // The controller enters by itself when it is initialised. The callback gets the code of every later entry.
  virtual void EnterRoom(EnterRoomFlag flag, std::function<void(int)> callback) = 0;
  virtual void DirectEnterAVSDKVideoRoomBySign(unsigned sdkAppId, const char* selfUin, const char* sign,
                                               unsigned unused) = 0;
  // `destroyWin` leaves for good. Any other leave is refused while the SDK is entering.
  virtual bool ExitRoom(bool destroyWin, std::function<void(int)> callback) = 0;
  // Leaves, and keeps the states of devices and shares for the next entry.
  virtual bool HoldAndExitRoom(QString reason, std::function<void(int)> onExited) = 0;
  virtual bool ResumeAndEnterRoom() = 0;
  virtual bool IsExitingOrExitedRoom() = 0;
  // Holds and resumes. The text, if any, is shown to the user.
  virtual void TryRestartVideoRoomSilently(QString tips) = 0;

  // Stops the placeholder video, and tells whether it did.
  virtual bool StopPushVideoWhenNoAudioOrHasVideo() = 0;
  // For students: keeps the placeholder video running.
  virtual void SetForcePushVideoWhenNoAudio(bool force) = 0;

  virtual IZuzVideoRoom* GetGetVideoRoom_MaybeNull() = 0;
  // Seconds since the controller was initialised.
  virtual quint64 GetTimeStayInRoom() = 0;
  virtual void EnterAVSDKVideoRoom(int retriesLeft) = 0;
  virtual unsigned GetAVRoomID() = 0;

  // These two deal in sets of ShareType bits.
  virtual unsigned GetAllShareType() = 0;
  virtual void StopShare(unsigned shareTypes) = 0;
  // Closes the microphone and the system sound too.
  virtual void StopAllShare() = 0;

  // Those that end in NN are never null.
  virtual CAVSdkOperator* GetSDKOperatorNN() = 0;
  virtual CAVVideoDrawLayer* GetVideoLayerNN() = 0;
  virtual CAVVideoDrawLayer* GetVideoLayerForCameraOnlyNN() = 0;
  virtual CAVSDKQosFilter* GetQosFilterNN() = 0;
  virtual CZuzAudioMixer* GetAudioMixerNN() = 0;

  // Calls back once, on any thread, with the next large frame. A time-out of 0 waits for ever.
  virtual void CaptureCurrentVideoYUV_ForD12(CZuzFunction<void(CatchImageData&)> callback, unsigned timeoutMs) = 0;
  virtual void GetRoomState(ZuzRoomStatParam* statistics) = 0;
  // By user id in decimal.
  virtual std::map<std::string, AVRoomUserState> GetCurrentRoomStreamTimeStamp() = 0;
  virtual AVRoomUserState GetSelfRoomStreamTimeStamp() = 0;
  // Restarts the room, or ends a class that has lasted too long for that.
  virtual void OnRoomConnectBreak(unsigned code, const QString& tips) = 0;
  // By Zuz::ZuzVideoSrcType.
  virtual std::map<int, QSize> GetCurrentShareAllVideoFrameSize() = 0;
  virtual unsigned GetVideoRoomAccType() = 0;
  virtual void OpenAINoiseDes(bool on) = 0;
  // In hundredths of a percent.
  virtual unsigned GetSystemCpuUsage() = 0;
  virtual unsigned GetAVSDKAppid() = 0;
  virtual unsigned GetUserVolume(quint64 uin) = 0;
  virtual int GetUserNetQuality(quint64 uin) = 0;
  virtual bool IsUseingWavoSDK() = 0;
  virtual quint64 GetEnterRoomTermBitFlag() = 0;
  virtual void GetEnterRoomAuthToken(std::string& token, quint64& ttl, unsigned& term, quint64& time) = 0;
  // Shows the widget to the class: on the screen if that is what is shared, else drawn into the outgoing video.
  virtual bool ShowWidgetToTeacherAndStudentMaybeAddToVideoLayeredIfNeed(
      bool& drawnIntoVideo, QWidget* pWidget, CZuzFunction<void(QImage*, QSize, QPoint*)> onDraw) = 0;

 protected:
  ~IVideoRoomCoreController() = default;
};
