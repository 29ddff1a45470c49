// The operator's life with the room, the results of its operations and the right to publish.

#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/permissions.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVVirtualBkg/virtual_bk_vqn_filters.h"
#include "lite/application/Brisa/module/core/VideoRoom/ZuzScreenCaptureDir/screen_capture.h"
#include "lite/application/Brisa/module/core/VideoRoom/video_room_controller.h"
#include "lite/application/Brisa/util/report/quality_report.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"
#include "lite/framework/edubase/settings/settings.h"
#include "lite/framework/edubase/util/ui_service.h"

namespace {

// Takes the devices and shares through one stay in a room and, after a silent restart, into the
// next. The controller drives it in order: OnEnterRoom, PreExitRoom, OnExitedRoom, each of which
// moves m_VideoRoomState on. The room's answers arrive in OnAVSdkOperatorResule, which hands each
// to its device's callback and then lets a pending restore take its next step. The restore works
// from the m_Saved records and marks each as stopped once it is taken up. Requests to publish
// queue separately until the role change answers.
constexpr int kRestoreDelayMs = 100;
constexpr int kLoopbackDelayMs = 1000;
constexpr unsigned kBoxTimeoutMs = 1800000;
// OnAVSdkOperatorResule answers this type with a toast alone: it completes no device, so it
// neither moves the restore on nor enters the quality report.
constexpr PellixCallbackType kDeviceTooWeak = PellixCallbackType(3166);

}  // namespace

CAVSdkOperator::CAVSdkOperator(CVideoRoomCoreController& host)
    : m_pHost(&host),
      m_pPermissionsAuther(std::make_unique<CSystemPermissionsAuther>()),
      m_VirtualBKVqn(std::make_shared<CZuzVirtualBKVqnFilters>()) {
  CreateScreenCaptureOnce();
}

CAVSdkOperator::~CAVSdkOperator() {
  // Comes before the test for a room, because the capture object is global and outlives the
  // operator, while its error callback captures this operator.
  g_winScreenCapture->ClearCaptureErrorCallback(this);
  if (!m_pCore) return;
  // The room outlives the operator: it must stop calling the renderers before they go.
  for (const auto& [key, render] : m_mapRemoteRender) {
    // A key such as "12345_2" gives user 12345 and stream type 2, the pair under which the room
    // knows the renderer.
    const QStringList parts = key.split('_');
    m_pCore->BindRender(nullptr, parts.value(0).toULongLong(),
                        static_cast<IZuzVideoRoom::AVStreamType>(parts.value(1).toInt()));
  }
  if (m_CameraShareState.isOpenedOrOpening()) m_pCore->Share_StopShareCamera_3();
  if (m_CameraShareState.m_Param.m_cameraPreviewing) m_pCore->StopPreviewCamera();
}

bool CAVSdkOperator::RequireEntered(const char* operation) const {
  if (IsEntered()) return true;
  ZUZ_WARN("[AVOP]{} 直接返回，因为当前房间不是Entered状态", operation);
  ZUZ_FAULT();
  return false;
}

void CAVSdkOperator::Post(int delayMs, std::function<void()> step) {
  BaseLib::Base::PostDelayInMainThread(m_pHost, delayMs, std::move(step));
}

// Events still go out while the room is exiting; only the exited state silences them.
void CAVSdkOperator::Fire(EdunNotifyEvent& event, const char* typeName) {
  if (m_VideoRoomState == AVRoom_Exited) return;
  m_pHost->FireZuzEventInternel(&event, typeName, false, false);
}

void CAVSdkOperator::Toast(const QString& text) { BaseLib::UIUtil::BaseShowToast(text); }

void CAVSdkOperator::MessageBox(const QString& text, const QString& title) {
  BaseLib::UIUtil::BaseShowMsgBoxAsync(nullptr, text, title, "确认", {}, {}, kBoxTimeoutMs);
}

void CAVSdkOperator::NotifyAVOperatorIsBusy(bool busy, const QString& operation) {
  IVideoRoomCoreController::Evt_AVOperatorIsBusy event;
  event.busy = busy;
  event.operation = operation;
  m_pHost->FireEvent(event);
  ZUZ_INFO("[AVOP] AVOperator busy {} {}", busy, operation);
}

// Expects the controller to have set the entering state. Then either the saved devices are
// restored or the speaker is opened afresh, never both from here.
void CAVSdkOperator::OnEnterRoom(bool openPlayerAtOnce) {
  ZUZ_INFO("[AVOP] OnEnterRoom curRoomState:{}", int{m_VideoRoomState});
  ZUZ_CHECK_AS(AssertCheck, m_VideoRoomState == AVRoom_Entering, "m_VideoRoomState == CAVSdkOperator::AVRoom_Entering");
  m_VideoRoomState = AVRoom_Entered;
  // Released before the restore or any new share starts, so that a hold from the last stay does
  // not freeze the new pictures. As it is not silent, the user is told.
  if (isHoldAllShareVideoFrame()) HoldAllShareVideoFrame(false, false);
  m_isSwitchingCamera = false;
  m_nVideoFrameCount = 0;
  m_nSubVideoFrameCount = 0;

  std::string microphone;
  // The id has just been read from the settings, so it is applied without being saved again.
  if (BaseLib::Base::GetConfig("SelectedMicID", microphone, true) && SetSelectedMicId(microphone, false) != 0) {
    ZUZ_FAULT();
    ZUZ_ERROR("设置麦克风失败, micID:{}", microphone);
  }
  std::string camera;
  if (BaseLib::Base::GetConfig("SelectedCameraID", camera, true) && !camera.empty()) SetSelectedCameraId(camera);

  // The restore opens the speaker itself if it was open before, hence the return ahead of the
  // ordinary opening of the speaker and the loopback.
  if (m_HaveRoomStateNeedToRestore) {
    m_uSaveStatesTick = Util::Time::GetTickCount64();
    Post(kRestoreDelayMs, [this] { ContinueRestoreVideoRoomStateIfNeed(); });
    return;
  }
  Speak_OpenPlayer(openPlayerAtOnce);
  if (BaseLib::Base::IntConfigOr("int_isAudioLoopBackAlwaysOn", 0, false) != 0)
    Post(kLoopbackDelayMs, [this] { Audio_EnableLoopback(true); });
}

// Stops whatever still runs while the room can take the requests. The results are not awaited:
// OnExitedRoom settles the devices that are still stopping by then.
void CAVSdkOperator::PreExitRoom() {
  ZUZ_INFO("[AVOP] PreExitRoom curRoomState:{}", int{m_VideoRoomState});
  CameraShareParam& camera = m_CameraShareState.m_Param;
  if (m_CameraShareState.isOpened() && !camera.m_cameraPreviewing) {
    if (camera.m_cameraIsPip) PauseCameraShare(true);
    // The state and the kind are read again, because the pause just above may have changed them.
    if (m_CameraShareState.isOpened() && !camera.m_cameraIsPip) PauseCameraShare(false);
  }
  if (m_bLoopbackEnable) Audio_EnableLoopback(false);
  // Only an opened share is stopped here. PauseWindowShareOrScreenShare would answer an opening
  // one by posting a retry for half a second later.
  if (m_ScreenShareState.isOpened()) PauseWindowShareOrScreenShare();
  if (m_MediaFileState.isOpened()) PauseMediaShare();
  if (m_pCore && m_pCore->isEnableExternalCapture()) ExternalCapture_EnableCapture(false, ExternalShare_None);
  if (m_MicState.isOpenedOrOpening()) CloseMic();
  if (m_AccompanyState.isOpenedOrOpening()) StopAccompany();

  // The renderers let go of their widgets but stay in the map, where the destructor still needs
  // their keys to unbind them.
  for (auto& [key, render] : m_mapRemoteRender) {
    if (!ZUZ_CHECK_AS(AssertCheck, render != nullptr, "it->second.get() != nullptr")) continue;
    render->SetFrame(nullptr, false, m_pHost, 0, 0);
  }
  for (CGFFrameRender* render : {&m_cameraPreviewRender, &m_cameraShareRender})
    render->SetFrame(nullptr, true, m_pHost, 0, 0);
  // With a restore pending the flag and the segmentation environment are both left alone for the
  // next stay. Otherwise the exchange clears the flag and lets the release run only if it was set.
  if (!m_HaveRoomStateNeedToRestore && m_bVirtualBkgEnable.exchange(false)) m_VirtualBKVqn->UnInitVQNEnvIfNotUsed();
  // Changed last, so that IsEntered does not turn false under the stops above.
  m_VideoRoomState = AVRoom_Exiting;
}

void CAVSdkOperator::OnExitedRoom() {
  ZUZ_CHECK_AS(AssertCheck, m_VideoRoomState == AVRoom_Exiting, "m_VideoRoomState == CAVSdkOperator::AVRoom_Exiting");
  // From here on Fire drops its events.
  m_VideoRoomState = AVRoom_Exited;
  // Whatever was being stopped is stopped with the room, whether or not its result came first.
  for (DeviceState* device :
       {static_cast<DeviceState*>(&m_CameraShareState), static_cast<DeviceState*>(&m_ScreenShareState),
        static_cast<DeviceState*>(&m_MediaFileState), &m_MicState, &m_AccompanyState, &m_SpeakerState}) {
    if (device->State() == Operator_Stoping) device->SetState(Operator_Stoped);
  }
}

void CAVSdkOperator::OnContextWillDestory() {
  if (m_CameraShareState.m_Param.m_cameraPreviewing) StopPreviewCamera();
}

// A hold counts from the moment it is asked for, since kHoldAsked already differs from kNotHeld.
// Both streams must be held for a true answer.
bool CAVSdkOperator::isHoldAllShareVideoFrame() const {
  return m_nHoldShareFrameState != kNotHeld && m_nHoldCameraFrameState != kNotHeld;
}

void CAVSdkOperator::HoldAllShareVideoFrame(bool hold, bool silent) {
  // Repeating the present state does nothing, with one exception: when just one of the streams is
  // held, isHoldAllShareVideoFrame is false, yet a release must still go through to free that one.
  if (hold == isHoldAllShareVideoFrame() &&
      (hold || (m_nHoldShareFrameState == kNotHeld && m_nHoldCameraFrameState == kNotHeld))) {
    return;
  }
  m_nHoldShareFrameState = hold ? kHoldAsked : kNotHeld;
  m_nHoldCameraFrameState = hold ? kHoldAsked : kNotHeld;
  IVideoRoomCoreController::Evt_HoldAllShareVideoFrameStateChange event;
  event.cameraHeld = hold;
  event.shareHeld = hold;
  Fire(event);
  if (!hold && !silent) MessageBox("暂停画面状态已经取消");
  // A file stands still with its pictures; a puller or a live stream cannot.
  if (IsMediaFileShareing() && !IsMediaFileShareingByVideoPuller() && !IsMediaFileShareingRtmp()) {
    if (hold) {
      MediaFile_PausePlay();
    } else {
      MediaFile_ResumePlay();
    }
  }
}

// The device's callback runs first, because the restore and the busy notices that follow rely on
// the state it has settled.
void CAVSdkOperator::OnAVSdkOperatorResule(PellixCallbackType type, quint64 result, qint64 flag) {
  switch (type) {
    case WM_ON_MIC_OPERATION:
      OnMicOperationCallback(result, flag);
      break;
    case WM_ON_PLAYER_OPERATION:
      OnPlayerOperationCallback(result, flag);
      break;
    case WM_ON_ACCOMPANY_OPERATION:
      OnAccompanyOperationCallback(result, flag);
      break;
    case WM_ON_CAMERA_OPERATION:
      OnCameraOperationCallback(result, flag);
      break;
    case WM_ON_SCREEN_SHARE_SEND_OPERATION:
      OnScreenShareOperationCallback(result, flag);
      break;
    case WM_ON_MEDIA_FILE_OPEN_OPERATION:
      OnMediaFileOperationCallback(result, flag);
      break;
    default:
      if (type == kDeviceTooWeak)
        Toast("检测到设备性能不足，学生音画可能出现卡顿，建议降低影片分辨率或者使用其他模式上课");
      return;
  }
  // This result may be the one the restore was waiting for. Without a pending restore the call
  // returns at once.
  ContinueRestoreVideoRoomStateIfNeed();
  if (type == WM_ON_SCREEN_SHARE_SEND_OPERATION) NotifyAVOperatorIsBusy(false, "ScreenShareDone");
  if (type == WM_ON_CAMERA_OPERATION) NotifyAVOperatorIsBusy(false, "CameraDone");
  if (type == WM_ON_MEDIA_FILE_OPEN_OPERATION) NotifyAVOperatorIsBusy(false, "MediaFileDone");
  namespace Quality = Zuz::Report::Quality;
  Quality::OnQualityEvent(Quality::QualityModule::VedioAudio, Quality::kReportBatched, Quality::kLevelNormal,
                          result == 0 ? Quality::kStateSuccess : Quality::kStateFailure, "pellixOperatorResult",
                          static_cast<int>(result));
}

// With full rights the callback runs inside this call; otherwise it waits for
// OnChangeRoleComplete. Callers must cope with both.
void CAVSdkOperator::RequestUpStreamAuth(std::function<void(int)> callback) {
  if (m_pHost->GetRoomAuthMap() == IVideoRoomCoreController::kAuthFull) return callback(0);
  // Only the first waiting request asks for the role change. Later ones join the list and share
  // its result.
  const bool pending = !m_vecUpStreamAuthCallBack.empty();
  m_vecUpStreamAuthCallBack.push_back(std::move(callback));
  if (!pending) m_pHost->ChangeRole({}, IVideoRoomCoreController::kAuthFull);
}

void CAVSdkOperator::OnChangeRoleComplete(quint64 result) {
  // Requests made by the callbacks themselves are dropped with the list.
  const auto waiting = m_vecUpStreamAuthCallBack;
  for (const auto& callback : waiting) callback(static_cast<int>(result));
  m_vecUpStreamAuthCallBack.clear();
}

void CAVSdkOperator::SaveAVStatesAndRestoreWhenNextEnterRoom(const QString& reason) {
  ZUZ_INFO("[AVOP] 挂起音视频房间, 存储当前状态，下次进房恢复状态 :{}", reason);
  // A second restart in the middle of a restore keeps the older record. The live states then show
  // only the devices reopened so far, and saving them would lose the rest.
  if (m_HaveRoomStateNeedToRestore) {
    ZUZ_WARN(
        "[AVOP] SaveAVStates本次不存储当前状态，因为上个状态还没恢复:CameraShare:{} ScreenShare:{} "
        "MediaFileShare:{} Mic:{} Accompany:{} Speaker:{}",
        int{m_SavedCameraShareState.State()}, int{m_SavedScreenShareState.State()}, int{m_SavedMediaFileState.State()},
        int{m_SavedMicState.State()}, int{m_SavedAccompanyState.State()}, int{m_SavedSpeakerState.State()});
  } else {
    m_SavedCameraShareState = m_CameraShareState;
    m_SavedScreenShareState = m_ScreenShareState;
    m_SavedMediaFileState = m_MediaFileState;
    m_SavedMicState = m_MicState;
    m_SavedAccompanyState = m_AccompanyState;
    m_SavedSpeakerState = m_SpeakerState;
    ZUZ_INFO(
        "[AVOP] SaveAVStates存储当前状态:CameraShare:{} ScreenShare:{} MediaFileShare:{} Mic:{} Accompany:{} "
        "Speaker:{}",
        int{m_SavedCameraShareState.State()}, int{m_SavedScreenShareState.State()}, int{m_SavedMediaFileState.State()},
        int{m_SavedMicState.State()}, int{m_SavedAccompanyState.State()}, int{m_SavedSpeakerState.State()});
  }
  m_HaveRoomStateNeedToRestore = true;
  m_uSaveStatesTick = Util::Time::GetTickCount64();
}

// Called once shortly after the entry and again after each device result, until RestoreNextDevice
// finds nothing left and clears the flag.
void CAVSdkOperator::ContinueRestoreVideoRoomStateIfNeed() {
  if (!m_HaveRoomStateNeedToRestore) return;
  if (!ZUZ_ASSERT(IsEntered())) return;
  // One device a step: each step waits for the result of the device it opened, so that a step that yields no
  // result (a refusal, or an answer that the device is open already) goes straight on to the next device.
  while (m_HaveRoomStateNeedToRestore && IsEntered()) {
    if (RestoreNextDevice()) return;
  }
}

// True when a device was opened and its result is awaited.
bool CAVSdkOperator::RestoreNextDevice() {
  // Marks the saved device as stopped before it is opened. Each is therefore tried once, and a
  // device that fails cannot keep the loop in ContinueRestoreVideoRoomStateIfNeed turning.
  const auto take = [](DeviceState& saved) {
    if (!saved.isOpenedOrOpening()) return false;
    saved.SetState(Operator_Stoped);
    return true;
  };
  // Stopping counts as well, since its result also comes through OnAVSdkOperatorResule and moves
  // the restore on.
  const auto awaited = [](const DeviceState& device) {
    return device.State() == Operator_Opening || device.State() == Operator_Stoping;
  };

  if (take(m_SavedMicState)) {
    ZUZ_INFO("[AVOP]【RestoreVideoRoom】开麦");
    return OpenMic() == 0 && awaited(m_MicState);
  }
  if (take(m_SavedAccompanyState)) {
    ZUZ_INFO("[AVOP]【RestoreVideoRoom】开伴音");
    return StartAccompany(m_strAccompanyParam, {}) == 0 && awaited(m_AccompanyState);
  }
  const CameraShareParam& camera = m_SavedCameraShareState.m_Param;
  // A preview is not waited for: the same step goes on to the media file. A preview whose widget
  // has gone falls to the next branch, as m_cameraRenderWidget is a QPointer and reads as null.
  if (m_SavedCameraShareState.isOpenedOrOpening() && camera.m_cameraPreviewing && camera.m_cameraRenderWidget) {
    StartPreviewCamera(camera.m_cameraRenderWidget, camera.m_cameraPreviewBizType, camera.m_cameraRenderRadius,
                       camera.m_cameraRenderMode);
    m_SavedCameraShareState.SetState(Operator_Stoped);
  } else if (take(m_SavedCameraShareState)) {
    ZUZ_INFO("[AVOP]【RestoreVideoRoom】开摄像头");
    return StartCameraShare(camera.m_cameraRenderWidget, camera.m_cameraIsPip, camera.m_cameraSharingType,
                            camera.m_cameraBizScene, camera.m_cameraRenderRadius, camera.m_cameraRenderMode) &&
           awaited(m_CameraShareState);
  }
  if (take(m_SavedMediaFileState)) {
    ZUZ_INFO("[AVOP]【RestoreVideoRoom】开播片");
    return RestoreMediaShare() && awaited(m_MediaFileState);
  }
  ScreenAndWndShareParam& screen = m_SavedScreenShareState.m_Param;
  // The preview is bound ahead of the share and even without one. Clearing the saved widget keeps
  // a later step from binding it again.
  if (screen.m_screenPreviewWidget) {
    BindScreenShareVideoPreviewRenderFrame(screen.m_screenPreviewWidget);
    screen.m_screenPreviewWidget = nullptr;
  }
  if (take(m_SavedScreenShareState)) {
    ZUZ_INFO("[AVOP]【RestoreVideoRoom】开屏幕分享");
    return StartScreenShareAgain(screen) && awaited(m_ScreenShareState);
  }
  if (take(m_SavedSpeakerState)) {
    ZUZ_INFO("[AVOP]【RestoreVideoRoom】开喇叭");
    return Speak_OpenPlayer(false) == 0 && awaited(m_SpeakerState);
  }
  // Reached only when no saved device is left, which ends the restore.
  m_VideoRoomState = AVRoom_Entered;
  m_HaveRoomStateNeedToRestore = false;
  return false;
}

// A file goes on where it was, paused if it was paused.
bool CAVSdkOperator::RestoreMediaShare() {
  constexpr int kSeekDelayMs = 700;
  constexpr int kPauseDelayMs = 300;
  MediaFileShareParam& saved = m_SavedMediaFileState.m_Param;
  // A puller has no file position to return to, so it is simply started again.
  if (saved.m_mediaVideoPuller)
    return StartMediaShareByVideoPuller(saved.m_mediaVideoPuller, saved.m_mediaRenderWidget) == 0;
  const bool started = StartMediaShare(saved.m_mediaFilePath, saved.m_mediaRenderWidget) == 0;
  if (saved.m_mediaLastPos != 0) {
    // Times run from the start request: the seek comes at 700 ms and the pause or resume 300 ms
    // later, at 1000 ms. Each step reads the saved record when it runs, not when it was posted.
    Post(kSeekDelayMs, [this] {
      MediaFileShareParam& saved = m_SavedMediaFileState.m_Param;
      if (m_pCore) m_pCore->MediaFile_SetPos(saved.m_mediaLastPos);
      saved.m_mediaLastPos = 0;
      Post(kPauseDelayMs, [this] {
        MediaFileShareParam& saved = m_SavedMediaFileState.m_Param;
        if (saved.m_mediaPaused) {
          MediaFile_PausePlay();
        } else {
          MediaFile_ResumePlay();
          saved.m_mediaPaused = false;
        }
      });
    });
  }
  return started;
}
