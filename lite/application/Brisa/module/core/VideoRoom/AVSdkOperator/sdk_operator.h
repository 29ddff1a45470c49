#pragma once

#include <QMap>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/util/Render/frame_render.h"
#include "lite/framework/edubase/platform/hwnd.h"

class CSystemPermissionsAuther;
class CVideoRoomCoreController;
class CZuzI420LUT;

// Opens and closes a classroom's devices and shares, and keeps their states. Main thread, unless noted.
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
  enum ExternalShareType : int {
    ExternalShare_None = 0,
    ExternalShare_Placeholder = 1,
    ExternalShare_FullPicture = 2,
    ExternalShare_FedCamera = 3,
  };
  enum VideoFrameDataType : int { VideoFrame_RGB32 = 0, VideoFrame_RGB24 = 1, VideoFrame_I420 = 2 };

  // Pairs of id and name, in UTF-8.
  using DeviceList = std::vector<std::pair<std::string, std::string>>;

  // A member that the frame threads read, in a record that is saved by copying.
  template <class T>
  struct Shared : std::atomic<T> {
    Shared(T value = {}) : std::atomic<T>(value) {}
    Shared(const Shared& other) : std::atomic<T>(other.load()) {}
    Shared& operator=(const Shared& other) { return *this = other.load(); }
    Shared& operator=(T value) {
      this->store(value);
      return *this;
    }
  };

  struct DeviceState {
    OperatorState State() const { return m_State; }
    bool isOpened() const { return m_State == Operator_Opened; }
    bool isOpenedOrOpening() const { return m_State == Operator_Opening || m_State == Operator_Opened; }
    bool isStopedOrStoping() const { return !isOpenedOrOpening(); }
    void SetState(OperatorState state);
    qint64 MillisecondsSinceChange() const;

    // These name the time-out check or recovery that is pending; 0 for none.
    unsigned m_StartTimeoutStamp = 0;
    unsigned m_RecoverStamp = 0;
    unsigned m_StopTimeoutStamp = 0;
    Shared<OperatorState> m_State = Operator_Stoped;
    std::chrono::system_clock::time_point m_LastChangeTime;
  };

  template <class Param>
  struct OperatorStateT : DeviceState {
    Param m_Param;
  };

  struct CameraShareParam {
    QPointer<QWidget> m_cameraRenderWidget;
    SharingCameraType m_cameraSharingType = SharingCamera_None;
    Shared<bool> m_cameraIsPip;
    Shared<bool> m_cameraPreviewing;
    bool m_rgbDataCameraStarted = false;
    Shared<Zuz::CameraPreviewBizType> m_cameraPreviewBizType = Zuz::CameraPreview_Common;
    CameraBizScene m_cameraBizScene = CameraBizScene_UnKnow;
    unsigned m_cameraRenderRadius = 0;
    Zuz::RenderMode m_cameraRenderMode = Zuz::RenderMode_Fit;
  };

  struct ScreenAndWndShareParam {
    QPointer<QWidget> m_screenPreviewWidget;
    QRect m_screenRect;    // What is captured: the margins are taken off already.
    CZuzHwnd m_hWndShare;  // Null for an area of the screen.
    IZuzVideoRoom::ScreenShareFlag m_screenShareFlag{};
    QMargins m_screenMargins;
    IZuzVideoRoom::ScreenCaptureExtParam m_screenCaptureExtParam;
  };

  struct MediaFileShareParam {
    QPointer<QWidget> m_mediaRenderWidget;
    bool m_mediaAudioOnly = false;
    bool m_mediaPaused = false;
    QString m_mediaFilePath;
    long long m_mediaLastPos = 0;
    IZuzVideoRoom::IZuzVideoCaptureCallback* m_mediaVideoPuller = nullptr;
  };

  explicit CAVSdkOperator(CVideoRoomCoreController& host);
  ~CAVSdkOperator() override;

  // The room. Any thread may ask for its state.
  AVVideoRoomState GetVideoRoomState() const { return m_VideoRoomState; }
  // Calls back with 0 once the user may publish.
  void RequestUpStreamAuth(std::function<void(int)> callback);
  // While states wait to be restored, and for five seconds after the re-entry.
  bool IsJustReEnterRoomFromRoomDisconnect() const;
  void NotifyAVOperatorIsBusy(bool busy, const QString& operation);
  // Loads the virtual background's libraries ahead of their use.
  void PreLoadTeacherCompoment();

  // The microphone. Volumes run from 0 to 100.
  int OpenMic();
  int CloseMic();
  bool IsMicOpen() const { return m_MicState.isOpenedOrOpening(); }
  int SetSelectedMicId(const std::string& id, bool save);
  std::string GetSelectedMicId();
  QString GetSelectedMicName();
  // Without a video room, this and the other lists hold the system's default device only, and give 1.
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
  CZuzI420LUT* GetCameraLut();

  bool StartPreviewCamera(QWidget* widget, Zuz::CameraPreviewBizType biz, unsigned cornerRadius = 0,
                          Zuz::RenderMode mode = Zuz::RenderMode_Fit);
  bool StopPreviewCamera();
  bool StartOrStopPreviewCameraUseBuffer(bool start, IVideoRenderCallback* callback);
  bool IsPreviewCamera(Zuz::CameraPreviewBizType* biz = nullptr) const;
  bool IsScreenPipCameraPreviewing() const;

  int GetCameraList(DeviceList& list);
  // Selects the remembered camera, or another if that is gone. False without any.
  bool CheckSelectCamera(bool showToast);
  // An open camera is closed and opened again.
  int SetSelectedCameraId(const std::string& id);
  std::string GetSelectedCameraId();
  QString GetSelectedCameraName();
  bool IsSwitchingCamera() const { return m_isSwitchingCamera; }
  void SwitchCamera(bool front);
  bool IsCurFrontCamera();

  // The application's frames in place of the camera's.
  bool ExternalCapture_EnableCapture(bool enable, ExternalShareType type);
  bool ExternalCapture_FillCaptureFrame(void* i420, int length, QSize size);
  bool ExternalCapture_IsEnable() const;
  ExternalShareType ExternalCapture_GetShareType() const { return m_externalShareType; }
  bool ExternalCapture_IsJustDisable() const;
  bool CameraByRGBData_Start(QWidget* localView, SharingCameraType type);
  bool CameraByRGBData_IsStarted() const;
  bool CameraByRGBData_PushRGBFrame(void* pixels, int width, int height, VideoFrameDataType format);
  // Always false.
  bool CameraByRGBData_Stop();

  // This platform has no player for a file that stands in for the camera.
  bool CameraByFile_Start(const QString& file, QWidget* localView);
  void CameraByFile_Stop() {}
  bool CameraByFile_Started() const { return false; }
  bool CameraByFile_SeekPos(long long /*position*/) { return false; }
  bool CameraByFile_SeekPosByPresent(double /*percent*/) { return false; }
  bool CameraByFile_GetPos(long long& /*position*/, long long& /*length*/) { return false; }

  // A window, or with a null handle an area of the screen. Another share is stopped first.
  bool StartWindowShareOrScreenShare(CZuzHwnd hWnd, IZuzVideoRoom::ScreenShareFlag flag, const QRect* pScreenShare,
                                     const QMargins& margins = {},
                                     IZuzVideoRoom::ScreenCaptureExtParam* captureParam = nullptr);
  bool PauseWindowShareOrScreenShare();
  bool IsWindowShareOrScreenShareing() const { return m_ScreenShareState.isOpened(); }
  bool GetCurrentScreenOrWndShareingRect(QRect* rect, IZuzVideoRoom::ScreenShareFlag* flag = nullptr) const;
  // `bFoceUseScreenShare` tells that the window is captured as a part of the screen.
  CZuzHwnd GetCurrentShareingHWnd(bool* bFoceUseScreenShare = nullptr) const;
  int GetScreenCaptureCaptyModeIDForDebug() const;
  void BindScreenShareVideoPreviewRenderFrame(QWidget* widget);
  IZuzVideoRoom::WindowThumbs GetAllWindowsWithThumb(QSize thumbnailSize);

  // A file, a stream's address or a source of frames, which must outlive the share.
  int StartMediaShare(QString file, QWidget* preview);
  int StartMediaShareByVideoPuller(IZuzVideoRoom::IZuzVideoCaptureCallback* pPuller, QWidget* preview);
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
  bool ContainSupportProcolPresuffix(const QString& address);

  // Freezes the outgoing pictures. A release is announced to the user unless `silent`.
  void HoldAllShareVideoFrame(bool hold, bool silent);
  bool isHoldAllShareVideoFrame() const;

  // Beauty.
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
  // The picture has three bytes a pixel. These two give 0 or the filters' error code.
  int MeiYan_SetVirtualBkg(bool on, const char* rgb, int width, int height);
  int MeiYan_InitVirtualBkg();
  void MeiYan_SetHumanBkgSperate(bool isHumanBkgSperate);

  // Outgoing I420 frames, changed in place on the frame threads. A mask gets one value for each pixel.
  void OnSDKPreEncodeFrame(void* i420, int width, int height, int streamType, quint64 timestamp);
  void CameraImagePreProcress(void* i420, int width, int height, float* mask, quint64 timestamp);
  void OnSDKPreEncodeFrame_Final(void* i420, int width, int height, int streamType, quint64 timestamp);

  // One renderer for each remote user and stream, owned by the operator. Null without a video room.
  CGFFrameRender* BindRemoteRenderFrame(QWidget* widget, quint64 uin, IZuzVideoRoom::AVStreamType type,
                                        unsigned cornerRadius = 0);
  CGFFrameRender* GetRemoteRender(quint64 uin, IZuzVideoRoom::AVStreamType type);

  // The records of the devices and shares. Only the operator writes them.
  OperatorStateT<CameraShareParam> m_CameraShareState;
  OperatorStateT<ScreenAndWndShareParam> m_ScreenShareState;
  OperatorStateT<MediaFileShareParam> m_MediaFileState;
  DeviceState m_MicState;
  DeviceState m_AccompanyState;
  DeviceState m_SpeakerState;

 private:
  friend class CVideoRoomCoreController;

  enum HoldState : unsigned { kNotHeld = 0, kHoldAsked = 1, kHeld = 2 };
  struct CameraRequest;
  struct ScreenRequest;

  // What the controller tells the operator.
  void SetVideoRoomPtr(IZuzVideoRoom* room) { m_pCore = room; }
  void OnEnterRoom(bool openPlayerAtOnce);
  void PreExitRoom();
  void OnExitedRoom();
  void OnContextWillDestory();
  void DetachFromVideoRoom();
  void OnAVSdkOperatorResule(PellixCallbackType type, quint64 result, qint64 flag);
  void OnChangeRoleComplete(quint64 result);
  void OnSelfAVStateChange(Zuz::ZuzUserAVStateEvt event, bool& recoveryStarted);
  void SaveAVStatesAndRestoreWhenNextEnterRoom(const QString& reason);

  bool IsEntered() const { return m_VideoRoomState == AVRoom_Entered; }
  // Reports the refusal of an operation outside the room. `detail` ends the warning.
  bool RequireEntered(const char* operation, const QString& detail = {}) const;
  bool HasFullRights() const;
  // Calls `retry` once the right to publish has been granted.
  void RetryWithRights(std::function<void()> retry);
  // Dropped if the controller is gone by then.
  void Post(int delayMs, std::function<void()> step);
  // Dropped once the room has been left.
  void Fire(EdunNotifyEvent& event);
  void FireSelfState(Zuz::ZuzUserAVStateEvt state);
  void FireDeviceState(IVideoRoomCoreController::DeviceKind kind, bool open);
  void FireHoldState();
  void BindLocalRender(CGFFrameRender& render, QWidget* widget, unsigned cornerRadius = 0);
  void SelectRememberedDevices();
  void UnbindRenders();
  static void ApplyAudioResult(DeviceState& device, const char* name, int result, bool open);
  static void ApplyShareResult(DeviceState& share, const char* name, int result, bool open);
  static unsigned NewStamp();

  void OnMicOperationCallback(int result, bool open);
  void OnPlayerOperationCallback(int result, bool open);
  void OnAccompanyOperationCallback(int result, bool open);
  void OnCameraOperationCallback(int code, bool open);
  void OnScreenShareOperationCallback(int code, bool open);
  void OnMediaFileOperationCallback(int code, bool open);

  void OfferToUnmute(const QString& deviceId, const QString& title, const QString& question, const QString& ignored);
  void HintAtSeveralMicrophones();
  void RetryOpenPlayer();
  void FireSpeakerState(bool open);

  bool HasCameraPermission();
  bool StartCamera(const CameraRequest& request);
  bool MayStartCamera(const CameraRequest& request);
  void RetryCamera(const CameraRequest& request, int delayMs, const char* reason);
  void OpenCamera(const CameraRequest& request);
  void OnCameraRequested(const CameraRequest& request, bool alreadyOpen);
  void ReportCameraFailure(int code, bool open);
  void FireCameraState(bool open, bool pip, bool preview, bool switching, int code = 0);
  bool SelectCamera(const std::string& id);
  CameraRequest CameraRequestOf(const CameraShareParam& param) const;

  bool StartScreenShare(const ScreenRequest& request);
  bool WaitForOtherShare(const ScreenRequest& request);
  void StartScreenCapture();
  void OnScreenShareRequested();
  void StopScreenShareAgain();
  bool RestartScreenShare(ScreenAndWndShareParam param);

  int StartMedia(const MediaFileShareParam& source);
  bool MayStartMedia();
  int OpenMedia();
  void OnMediaPauseChanged(bool paused, bool succeeded);

  void ContinueRestoreVideoRoomStateIfNeed();
  bool RestoreNextDevice();
  void RestoreLocalCameraViews();
  void RestoreMediaShare();
  void OnOwnCameraStreamEnded();
  struct Recovery;
  bool RecoverShare(const Recovery& recovery);

  void ApplySkinLevels(const char* setter);

  CVideoRoomCoreController* const m_pHost;
  IZuzVideoRoom* m_pCore = nullptr;
  const std::unique_ptr<CSystemPermissionsAuther> m_pPermissionsAuther;
  std::atomic<AVVideoRoomState> m_VideoRoomState = AVRoom_Exited;
  std::vector<std::function<void(int)>> m_vecUpStreamAuthCallBack;

  std::map<std::pair<quint64, IZuzVideoRoom::AVStreamType>, std::unique_ptr<CGFFrameRender>> m_mapRemoteRender;
  CGFFrameRender m_cameraPreviewRender;
  CGFFrameRender m_cameraShareRender;
  CGFFrameRender m_externalCameraRender;
  CGFFrameRender m_mediaFileRender;
  CGFFrameRender m_screenSharePreviewRender;

  bool m_HaveRoomStateNeedToRestore = false;
  quint64 m_uSaveStatesTick = 0;
  OperatorStateT<CameraShareParam> m_SavedCameraShareState;
  OperatorStateT<ScreenAndWndShareParam> m_SavedScreenShareState;
  OperatorStateT<MediaFileShareParam> m_SavedMediaFileState;
  DeviceState m_SavedMicState;
  DeviceState m_SavedAccompanyState;
  DeviceState m_SavedSpeakerState;

  bool m_bLoopbackEnable = false;
  QString m_strAccompanyParam;
  QMap<QString, int> m_mapMusicID;

  bool m_isSwitchingCamera = false;
  std::atomic<quint64> m_cameraOpenTick = 0;  // Not 0 while the camera's first frame is awaited.
  quint64 m_externalCaptureDisableTick = 0;
  ExternalShareType m_externalShareType = ExternalShare_None;
  std::vector<uint8_t> m_rgbFrameBuffer;

  // These pace the timing records of the share stream and of the camera stream.
  std::atomic<unsigned> m_nVideoFrameCount = 0;
  std::atomic<unsigned> m_nSubVideoFrameCount = 0;
  std::atomic<HoldState> m_nHoldShareFrameState = kNotHeld;
  std::atomic<HoldState> m_nHoldCameraFrameState = kNotHeld;

  std::atomic<int> m_cameraFlip180 = 0;
  std::atomic<int> m_skinSmoothGrade = 0;
  std::atomic<int> m_skinWhitenessGrade = 0;
  std::atomic<int> m_skinLessYellowGrade = 0;
  std::atomic<int> m_bodySlimmerGrade = 0;
  std::atomic<int> m_bkgSharpenGrade = 0;
  std::atomic<int> m_bkgGammaGrade = 0;
  std::atomic<int> m_bkgSaturationGrade = 0;
  std::atomic<bool> m_increaseIllumination = false;
  std::atomic<bool> m_enhanceContrast = false;
  std::atomic<bool> m_cameraColorEnhance = false;
  std::atomic<bool> m_bVirtualBkgEnable = false;
};
