#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVI420LUT/i420_lut.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/yuv_buffer.h"
#include "lite/application/Brisa/util/Render/frame_render.h"
#include "lite/framework/edubase/platform/hwnd.h"

class CSystemPermissionsAuther;
class CVideoRoomCoreController;
class CZuzVirtualBKVqnFilters;

// Opens and closes a classroom's devices and shares, and keeps their states. Main thread.
//
// An operation has two phases: the call moves its device to opening or stopping, and the video room's later result
// completes it or rolls it back. An int result is 0, kAlreadyInState, kRefused or the video room's error code.
class CAVSdkOperator : private QObject {
 public:
  static constexpr int kAlreadyInState = 1003;
  static constexpr int kRefused = -1;

  enum AVVideoRoomState : int { AVRoom_Entering = 0, AVRoom_Entered = 1, AVRoom_Exiting = 2, AVRoom_Exited = 3 };
  enum OperatorState : int { Operator_Stoped = 0, Operator_Opening = 1, Operator_Opened = 2, Operator_Stoping = 3 };
  enum CameraBizScene : int {
    CameraBizScene_UnKnow = 0,
    CameraBizScene_GroupVideoForStudent = 100,
    CameraBizScene_HandsUpForStudent = 101,
    CameraBizScene_PipShareForTeahcer = 200,
    CameraBizScene_CameraShareForTeahcer = 201,
    CameraBizScene_ScreenPipPreview = 202,
    CameraBizScene_CommonPreview = 203,
  };

  // Pairs of id and name, in UTF-8.
  using DeviceList = std::vector<std::pair<std::string, std::string>>;

  // The audio threads read the state; everything else is the main thread's.
  struct DeviceState {
    DeviceState() = default;
    DeviceState(const DeviceState& other) { *this = other; }
    DeviceState& operator=(const DeviceState& other) {
      m_StartTimeoutStamp = other.m_StartTimeoutStamp;
      m_RecoverStamp = other.m_RecoverStamp;
      m_StopTimeoutStamp = other.m_StopTimeoutStamp;
      m_State = other.m_State.load();
      m_LastChangeTime = other.m_LastChangeTime;
      return *this;
    }

    OperatorState State() const { return m_State; }
    bool isOpened() const { return m_State == Operator_Opened; }
    bool isOpenedOrOpening() const {
      const OperatorState state = m_State;
      return state == Operator_Opening || state == Operator_Opened;
    }
    bool isStopedOrStoping() const { return !isOpenedOrOpening(); }
    void SetState(OperatorState state) {
      m_State = state;
      m_LastChangeTime = std::chrono::system_clock::now();
    }
    // Whole milliseconds since the last change.
    qint64 MillisecondsSinceChange() const {
      return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now() - m_LastChangeTime)
          .count();
    }

    // Seconds stamps of the time-out check or recovery that is pending; 0 for none.
    unsigned m_StartTimeoutStamp = 0;
    unsigned m_RecoverStamp = 0;
    unsigned m_StopTimeoutStamp = 0;
    std::atomic<OperatorState> m_State = Operator_Stoped;
    std::chrono::system_clock::time_point m_LastChangeTime;
  };

  template <class Param>
  struct OperatorStateT : DeviceState {
    Param m_Param;
  };

  struct CameraShareParam {
    QPointer<QWidget> m_cameraRenderWidget;
    SharingCameraType m_cameraSharingType = SharingCamera_None;
    bool m_cameraIsPip = false;
    bool m_cameraPreviewing = false;
    bool m_rgbDataCameraStarted = false;
    Zuz::CameraPreviewBizType m_cameraPreviewBizType = Zuz::CameraPreview_Common;
    CameraBizScene m_cameraBizScene = CameraBizScene_UnKnow;
    unsigned m_cameraRenderRadius = 0;
    Zuz::RenderMode m_cameraRenderMode = Zuz::RenderMode_Fit;
  };

  // A screen-area or window share.
  struct ScreenAndWndShareParam {
    QPointer<QWidget> m_screenPreviewWidget;
    QRect m_screenRect;    // On the screen, with the margins taken off.
    CZuzHwnd m_hWndShare;  // Null for an area.
    IZuzVideoRoom::ScreenShareFlag m_screenShareFlag = IZuzVideoRoom::WindowShareFlag_INVALID;
    QMargins m_screenMargins;
    IZuzVideoRoom::ScreenCaptureExtParam m_screenCaptureExtParam;
  };

  // A media file, a stream address, or a puller that hands over pictures.
  struct MediaFileShareParam {
    QPointer<QWidget> m_mediaRenderWidget;
    bool m_mediaAudioOnly = false;
    bool m_mediaPaused = false;
    QString m_mediaFilePath;  // Empty for a puller.
    qint64 m_mediaLastPos = 0;
    IZuzVideoRoom::IZuzVideoCaptureCallback* m_mediaVideoPuller = nullptr;  // Not owned.
  };

  explicit CAVSdkOperator(CVideoRoomCoreController& host);
  ~CAVSdkOperator() override;

  // The room. The controller moves it to entering, and back to exited when an entry fails.
  AVVideoRoomState GetVideoRoomState() const { return m_VideoRoomState; }
  void SetVideoRoomState(AVVideoRoomState state) { m_VideoRoomState = state; }
  // Calls back with 0 once the user may publish, or with the role change's error.
  void RequestUpStreamAuth(std::function<void(int)> callback);
  void NotifyAVOperatorIsBusy(bool busy, const QString& operation);
  // Devices wait to be opened again after a silent restart.
  bool HasRoomStateToRestore() const { return m_HaveRoomStateNeedToRestore; }

  // The microphone. Volumes run from 0 to 100.
  int OpenMic();
  int CloseMic();
  bool IsMicOpen() const { return m_MicState.isOpenedOrOpening(); }
  int SetSelectedMicId(const std::string& id, bool save);
  std::string GetSelectedMicId();
  QString GetSelectedMicName();
  // Without a video room this and the other lists hold the system's default device only, and give 1.
  int GetMicList(DeviceList& list);
  // The SDK follows the system's default devices by itself.
  void Mic_SetSelectedMicToDefaule() {}
  void SetMicVolume(unsigned volume);
  void SetMicEnhanceVolume(unsigned gain);
  // The sum of the next two.
  unsigned GetMicVolume();
  unsigned GetMicRawVolume();
  unsigned GetMicEnhanceVolume();
  // The present levels before and after processing.
  unsigned GetMicDynamicVolume();
  unsigned GetAudioDynamicVolume();
  // Noise suppression, from 0 to 4.
  int EnableANC(int level);
  bool IsANCEnable();
  bool EnableAEC(bool on);
  bool IsAECEnable();
  bool EnableAGC(bool on);
  bool IsAGCEnable();
  // Plays the microphone on one's own speaker.
  bool Audio_EnableLoopback(bool enable);
  bool Audio_IsLoopbackEnable() const { return m_bLoopbackEnable; }
  int EnableExternalAudioMixCapture_UseGetAudioMixerNNToMix(bool enable);

  // The speaker. With `openAtOnce` it counts as opened without waiting for the result.
  int Speak_OpenPlayer(bool openAtOnce);
  int Speak_ClosePlayer();
  bool Speak_IsPlayerOpen() const { return m_SpeakerState.isOpenedOrOpening(); }
  int Speak_SetSelectedPlayerId(const std::string& id, bool save);
  std::string Speak_GetSelectedPlayerId();
  QString Speak_GetSelectedPlayerName();
  int Speak_GetPlayerList(DeviceList& list);
  void Speak_SetSelectedPlayerToDefault() {}
  void Speak_SetPlayerVolume(unsigned volume);
  unsigned Speak_GetPlayerVolume();

  // The system's sound, and music files. Times are -1 when there is none.
  int StartAccompany(const QString& source, const QString& extra);
  int StopAccompany();
  bool IsAccompanyEnable() const { return m_AccompanyState.isOpenedOrOpening(); }
  bool Audio_StartPlayMusic(const QString& path);
  bool Audio_StopPlayMusic(const QString& path);
  int Audio_GetMusicCurrentPosInMS(const QString& path);
  void Audio_GetMusicDurationInMS(const QString& path, CZuzFunction<void(int)> callback);

  // The camera. True also when the start has been put off; it is then tried again.
  bool StartCameraShare(QWidget* pRenderFrame, bool isPip, SharingCameraType type, CameraBizScene cameraScene,
                        unsigned cornerRadius = 0, Zuz::RenderMode mode = Zuz::RenderMode_Fit);
  void PauseCameraShare(bool isPip);
  bool IsCameraShareing() const;
  bool IsPIPStarted_NotCompositedMode() const;
  bool CameraLastStateUpdateElepsed(unsigned milliseconds) const;
  void ChangeCameraCameraPicSizeForWavo();
  void CalcCameraResolutionAndSet(bool isPip, CameraBizScene scene);
  void SetLocalCameraRenderBorderRadius(unsigned radius);
  // The colour grading of outgoing camera frames, set by the beauty panel.
  CZuzI420LUT* GetCameraLut() { return &m_cameraLut; }

  bool StartPreviewCamera(QWidget* widget, Zuz::CameraPreviewBizType biz, unsigned cornerRadius = 0,
                          Zuz::RenderMode mode = Zuz::RenderMode_Fit);
  bool StopPreviewCamera();
  bool StartOrStopPreviewCameraUseBuffer(bool start, IVideoRenderCallback* callback);
  bool IsPreviewCamera(Zuz::CameraPreviewBizType* biz = nullptr) const;
  bool IsScreenPipCameraPreviewing() const;

  int GetCameraList(DeviceList& list);
  // Selects the remembered camera, or another if that is gone. False without any.
  bool CheckSelectCamera(bool showToast);
  // An open camera is closed, switched and opened again.
  int SetSelectedCameraId(const std::string& id);
  std::string GetSelectedCameraId();
  QString GetSelectedCameraName();
  bool IsSwitchingCamera() const { return m_isSwitchingCamera; }
  void SwitchCamera(bool front);
  bool IsCurFrontCamera();

  // The application's frames in place of the camera's: the placeholder picture, or a camera that the application
  // feeds, such as a phone's.
  enum ExternalShareType : int { ExternalShare_None = 0, ExternalShare_Placeholder = 1, ExternalShare_FedCamera = 3 };
  bool ExternalCapture_EnableCapture(bool enable, ExternalShareType type);
  bool ExternalCapture_FillCaptureFrame(void* i420, int length, QSize size);
  bool ExternalCapture_IsEnable() const;
  // Within five seconds of the last switching off.
  bool ExternalCapture_IsJustDisable() const;
  // The fed camera. It blocks the own camera while it runs; the stop always answers false.
  bool CameraByRGBData_Start(QWidget* localView, SharingCameraType type);
  bool CameraByRGBData_IsStarted() const { return m_CameraShareState.m_Param.m_rgbDataCameraStarted; }
  bool CameraByRGBData_Stop();
  // The same, for the frame threads: what was last switched.
  bool ExternalCaptureSwitchedOn() const { return m_externalCaptureOn; }

  // Whether the system lets the client capture the screen, the microphone and the camera; may be null.
  CSystemPermissionsAuther* GetPermissionsAuther() const { return m_pPermissionsAuther.get(); }

  // A share of a screen area (a null window and an area) or of one window. True when the room was asked or a retry
  // was scheduled; the room's result completes it.
  bool StartWindowShareOrScreenShare(CZuzHwnd window, IZuzVideoRoom::ScreenShareFlag flag, const QRect* area,
                                     const QMargins& margins, IZuzVideoRoom::ScreenCaptureExtParam* param);
  bool PauseWindowShareOrScreenShare();
  bool IsWindowShareOrScreenShareing() const { return m_ScreenShareState.isOpened(); }
  // For a window, where it is now; for an area, the captured rectangle.
  bool GetCurrentScreenOrWndShareingRect(QRect* rect, IZuzVideoRoom::ScreenShareFlag* flag) const;
  // `forceScreen` tells whether the share is captured from the screen rather than from the window alone.
  CZuzHwnd GetCurrentShareingHWnd(bool* forceScreen) const;
  int GetScreenCaptureCaptyModeIDForDebug() const;
  void BindScreenShareVideoPreviewRenderFrame(QWidget* widget);
  IZuzVideoRoom::WindowThumbs GetAllWindowsWithThumb(QSize thumbnailSize);

  // A media share: 0 when the room was asked or a retry behind a screen share was scheduled, kRefused, or the room's
  // error code. The caller keeps a puller alive while it is shared and while a retry may still start it.
  int StartMediaShare(const QString& file, QWidget* preview);
  int StartMediaShareByVideoPuller(IZuzVideoRoom::IZuzVideoCaptureCallback* puller, QWidget* preview);
  void PauseMediaShare();
  bool IsMediaFileShareing() const { return m_MediaFileState.isOpened(); }
  bool IsMediaFileShareingByVideoPuller() const;
  bool IsMediaFileShareingRtmp() const;
  bool IsMediaFileAudioOnly() const { return m_MediaFileState.m_Param.m_mediaAudioOnly; }
  QString GetMediaShareFile() const;
  QString GetCurOrLatestMediaShareFile() const;
  bool MediaFile_PausePlay();
  bool MediaFile_ResumePlay();
  bool MediaFile_IsPaused() const { return m_MediaFileState.m_Param.m_mediaPaused; }
  bool MediaFile_GetPos(long long& position, long long& duration);
  bool MediaFile_SetPos(long long position);
  // Whether the text is a stream address that the room plays.
  bool ContainSupportProcolPresuffix(const QString& text);

  // Freezes the outgoing pictures. A release is announced to the user unless `silent`.
  void HoldAllShareVideoFrame(bool hold, bool silent);
  bool isHoldAllShareVideoFrame() const;

  // Outgoing frames, on the room's frame threads: the camera's chain first, the hold of held pictures last. The
  // camera's local preview runs the chain too.
  void OnSDKPreEncodeFrame(void* i420, int width, int height, int type, uint64_t timestamp);
  void CameraImagePreProcress(void* i420, int width, int height, float* mask, uint64_t timestamp);
  void OnSDKPreEncodeFrame_Final(void* i420, int width, int height, int type, uint64_t timestamp);
  // Stretches the picture vertically around its middle by 90 / (90 - grade); grades run from 1 to 89.
  static void HumanBodySlimmer(void* i420, int width, int height, int grade);

  // The beauty panel's levels. Main thread.
  void MeiYan_SetSkinSmoothGrade(int level);
  void MeiYan_SetSkinWhitenessGrade(int level);
  void MeiYan_SetSkinLessYellowGrade(int level);
  void MeiYan_SetBodySlimmerGrade(int level) { m_bodySlimmerGrade = level; }
  void MeiYan_SetIncreaseIllumination(bool on) { m_increaseIllumination = on; }
  void MeiYan_SetEnhanceContrast(bool on) { m_enhanceContrast = on; }
  void MeiYan_CameraColorEnhanceVideoFliter(bool on) { m_cameraColorEnhance = on; }
  void MeiYan_SetBkgSharpenGrade(int level) { m_bkgSharpenGrade = level; }
  void MeiYan_SetBkgGammaCorrectionGrade(int level) { m_bkgGammaGrade = level; }
  void MeiYan_SetBkgSaturationGrade(int level) { m_bkgSaturationGrade = level; }
  // Person detection is not offered: asking for it changes nothing.
  void MeiYan_SetHumanBkgSperate(bool on);
  // The virtual background behind the camera: a packed RGB picture (copied during the call), or none for a blurred
  // background. 0, or the filters' status: 1 and 2 for missing components, 100 for hardware that cannot run them.
  int MeiYan_SetVirtualBkg(bool on, const char* rgb, int width, int height);
  // Loads and starts the person segmentation; the same codes.
  int MeiYan_InitVirtualBkg();
  // Loads the person-segmentation libraries on a worker thread ahead of their first use.
  void PreLoadTeacherCompoment();

  // One renderer for each remote user and stream, owned by the operator. Null without a video room.
  CGFFrameRender* BindRemoteRenderFrame(QWidget* widget, quint64 uin, IZuzVideoRoom::AVStreamType type,
                                        unsigned cornerRadius = 0);
  CGFFrameRender* GetRemoteRender(quint64 uin, IZuzVideoRoom::AVStreamType type);

  // The first camera frame after an open ends its capture time-out. Any thread.
  void OnCameraFrameArrived() { m_cameraOpenTick = 0; }

  // The records of the devices and shares. Only the operator writes them.
  OperatorStateT<CameraShareParam> m_CameraShareState;
  OperatorStateT<ScreenAndWndShareParam> m_ScreenShareState;
  OperatorStateT<MediaFileShareParam> m_MediaFileState;
  DeviceState m_MicState;
  DeviceState m_AccompanyState;
  DeviceState m_SpeakerState;

  // The wrapper's device that mixes the system's sound; it is never offered to the user.
  static inline const QString kWavoMixDeviceName = "WAVO Audio Device";

 private:
  friend class CVideoRoomCoreController;

  enum HoldState : unsigned { kNotHeld = 0, kHoldAsked = 1, kHeld = 2 };

  // What the controller tells the operator.
  void SetVideoRoomPtr(IZuzVideoRoom* room) { m_pCore = room; }
  void OnEnterRoom(bool openPlayerAtOnce);
  void PreExitRoom();
  void OnExitedRoom();
  void OnContextWillDestory();
  void OnAVSdkOperatorResule(PellixCallbackType type, quint64 result, qint64 flag);
  void OnChangeRoleComplete(quint64 result);
  void OnSelfAVStateChange(Zuz::ZuzUserAVStateEvt event);
  // Before a silent restart: the next entry opens again what is open now.
  void SaveAVStatesAndRestoreWhenNextEnterRoom(const QString& reason);

  bool IsEntered() const { return m_VideoRoomState == AVRoom_Entered; }
  // Reports the refusal of `operation` outside an entered room.
  bool RequireEntered(const char* operation) const;
  // Posts to the main thread; dropped if the controller is gone by then.
  void Post(int delayMs, std::function<void()> step);
  // Fires unless the room has been left.
  void Fire(EdunNotifyEvent& event, const char* typeName);
  template <class Event>
  void Fire(Event& event) {
    Fire(event, typeid(Event).name());
  }
  static void Toast(const QString& text);
  static void MessageBox(const QString& text, const QString& title = "提示");

  void OnMicOperationCallback(quint64 result, qint64 open);
  void OnPlayerOperationCallback(quint64 result, qint64 open);
  void OnCameraOperationCallback(quint64 code, qint64 open);
  void OnAccompanyOperationCallback(quint64 result, qint64 open);
  void OnScreenShareOperationCallback(quint64 result, qint64 open);
  void OnMediaFileOperationCallback(quint64 result, qint64 play);
  // What the two starts share; `file` is empty for a puller.
  int StartMedia(const QString& file, IZuzVideoRoom::IZuzVideoCaptureCallback* puller, QWidget* preview);
  static void CreateScreenCaptureOnce();
  void RecoverScreenShare();
  // With the window, flag, area, margins and capture parameters of an earlier share.
  bool StartScreenShareAgain(const ScreenAndWndShareParam& share);
  static constexpr int kScreenRecoverDelayMs = 1000;
  static constexpr int kScreenRecoverCheckMs = 4000;
  void RetryOpenPlayer(int attempt);
  // Offers to lift the system's mute of the device that is being opened; the open does not wait.
  void OfferToLiftSystemMute(const QString& device, bool input);

  bool HasCameraPermission();
  void RetryStartCamera(int delayMs, const char* reason, const CameraShareParam& request);
  void CheckCameraCaptureTimeout(bool isPip);

  void ContinueRestoreVideoRoomStateIfNeed();
  bool RestoreNextDevice();
  bool RestoreMediaShare();
  void RecoverMediaShare();

  CVideoRoomCoreController* const m_pHost;
  IZuzVideoRoom* m_pCore = nullptr;
  const std::unique_ptr<CSystemPermissionsAuther> m_pPermissionsAuther;
  std::atomic<AVVideoRoomState> m_VideoRoomState = AVRoom_Exited;
  std::vector<std::function<void(int)>> m_vecUpStreamAuthCallBack;

  // Keyed by "uid_type".
  std::map<QString, std::unique_ptr<CGFFrameRender>> m_mapRemoteRender;
  CGFFrameRender m_cameraPreviewRender;
  CGFFrameRender m_cameraShareRender;

  bool m_HaveRoomStateNeedToRestore = false;
  quint64 m_uSaveStatesTick = 0;
  OperatorStateT<CameraShareParam> m_SavedCameraShareState;
  OperatorStateT<ScreenAndWndShareParam> m_SavedScreenShareState;
  OperatorStateT<MediaFileShareParam> m_SavedMediaFileState;
  CGFFrameRender m_screenSharePreviewRender;
  CGFFrameRender m_mediaFileRender;
  DeviceState m_SavedMicState;
  DeviceState m_SavedAccompanyState;
  DeviceState m_SavedSpeakerState;
  QString m_strAccompanyParam;
  std::map<QString, int> m_mapMusicID;

  bool m_bLoopbackEnable = false;
  bool m_isSwitchingCamera = false;
  std::atomic<quint64> m_cameraOpenTick = 0;  // Not 0 while the camera's first frame is awaited.
  quint64 m_externalCaptureDisableTick = 0;
  ExternalShareType m_externalShareType = ExternalShare_None;
  std::atomic<bool> m_externalCaptureOn = false;
  std::atomic<int> m_cameraFlip180 = 0;
  CZuzI420LUT m_cameraLut;

  // These pace the timing records of the share stream and of the camera stream.
  std::atomic<unsigned> m_nVideoFrameCount = 0;
  std::atomic<unsigned> m_nSubVideoFrameCount = 0;
  std::atomic<unsigned> m_nHoldShareFrameState = kNotHeld;
  std::atomic<unsigned> m_nHoldCameraFrameState = kNotHeld;
  // Touched on the frame thread only.
  CZuzYuvBuffer m_heldShareFrame;
  CZuzYuvBuffer m_heldCameraFrame;

  void SetBeautyStyle(const char* setter);
  std::atomic<int> m_skinSmoothGrade = 0;
  std::atomic<int> m_skinWhitenessGrade = 0;
  std::atomic<int> m_skinLessYellowGrade = 0;
  std::atomic<int> m_bodySlimmerGrade = 0;
  std::atomic<bool> m_increaseIllumination = false;
  std::atomic<bool> m_enhanceContrast = false;
  std::atomic<bool> m_cameraColorEnhance = false;
  std::atomic<int> m_bkgSharpenGrade = 0;
  std::atomic<int> m_bkgGammaGrade = 0;
  std::atomic<int> m_bkgSaturationGrade = 0;
  std::atomic<bool> m_bVirtualBkgEnable = false;
  // Shared with the preloading task, which may outlive the operator.
  const std::shared_ptr<CZuzVirtualBKVqnFilters> m_VirtualBKVqn;
  // The preview's kind as the frame threads see it: a picture-in-picture preview over a shared screen.
  std::atomic<bool> m_screenPipPreviewForFrames = false;
};
