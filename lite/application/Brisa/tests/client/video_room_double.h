#pragma once

#include <QTimer>

#include "lite/application/Brisa/ShareDllBase/class_controller_base.h"
#include "lite/application/Brisa/interfaces/video_room.h"

// A real-time room that does nothing: leaving it reports the exit, as the real one does. Derive to do more.
struct VideoRoomDouble : CCoreClassControllerBase, IVideoRoomCoreController {
  bool ExitRoom(bool, std::function<void(int)>) override {
    QTimer::singleShot(0, this, [this] { FireEvent(Evt_ExitRoom()); });
    return true;
  }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
  std::vector<std::string> GetRoleList() override { return {}; }
  void ChangeRole(const std::string& role, AuthMapType auth) override {}
  std::string GetCurrentRole() override { return {}; }
  void EnterRoom(EnterRoomFlag flag, std::function<void(int)> callback) override {}
  void DirectEnterAVSDKVideoRoomBySign(unsigned sdkAppId, const char* selfUin, const char* sign,
                                       unsigned unused) override {}
  bool HoldAndExitRoom(QString reason, std::function<void(int)> onExited) override { return {}; }
  bool ResumeAndEnterRoom() override { return {}; }
  bool IsExitingOrExitedRoom() override { return {}; }
  void TryRestartVideoRoomSilently(QString tips) override {}
  bool StopPushVideoWhenNoAudioOrHasVideo() override { return {}; }
  void SetForcePushVideoWhenNoAudio(bool force) override {}
  IZuzVideoRoom* GetGetVideoRoom_MaybeNull() override { return {}; }
  quint64 GetTimeStayInRoom() override { return {}; }
  void EnterAVSDKVideoRoom(int retriesLeft) override {}
  unsigned GetAVRoomID() override { return {}; }
  unsigned GetAllShareType() override { return {}; }
  void StopShare(unsigned shareTypes) override {}
  void StopAllShare() override {}
  CAVSdkOperator* GetSDKOperatorNN() override { return {}; }
  CAVVideoDrawLayer* GetVideoLayerNN() override { return {}; }
  CAVVideoDrawLayer* GetVideoLayerForCameraOnlyNN() override { return {}; }
  CAVSDKQosFilter* GetQosFilterNN() override { return {}; }
  CZuzAudioMixer* GetAudioMixerNN() override { return {}; }
  void CaptureCurrentVideoYUV_ForD12(CZuzFunction<void(CatchImageData&)> callback, unsigned timeoutMs) override {}
  void GetRoomState(ZuzRoomStatParam* statistics) override {}
  std::map<std::string, AVRoomUserState> GetCurrentRoomStreamTimeStamp() override { return {}; }
  AVRoomUserState GetSelfRoomStreamTimeStamp() override { return {}; }
  void OnRoomConnectBreak(unsigned code, const QString& tips) override {}
  std::map<int, QSize> GetCurrentShareAllVideoFrameSize() override { return {}; }
  unsigned GetVideoRoomAccType() override { return {}; }
  void OpenAINoiseDes(bool on) override {}
  unsigned GetSystemCpuUsage() override { return {}; }
  unsigned GetAVSDKAppid() override { return {}; }
  unsigned GetUserVolume(quint64 uin) override { return {}; }
  int GetUserNetQuality(quint64 uin) override { return {}; }
  bool IsUseingWavoSDK() override { return true; }
  quint64 GetEnterRoomTermBitFlag() override { return {}; }
  void GetEnterRoomAuthToken(std::string& token, quint64& ttl, unsigned& term, quint64& time) override {}
  bool ShowWidgetToTeacherAndStudentMaybeAddToVideoLayeredIfNeed(
      bool& drawnIntoVideo, QWidget* pWidget, CZuzFunction<void(QImage*, QSize, QPoint*)> onDraw) override {
    return {};
  }
#pragma GCC diagnostic pop
};
