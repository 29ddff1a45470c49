// Stopping shares, widgets shown in the video, the placeholder stream, devices that come and go.

#include <QWidget>

#include "lite/application/Brisa/module/core/VideoRoom/video_room_controller.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"
#include "lite/framework/edubase/util/ui_service.h"

namespace {

namespace Base = BaseLib::Base;
using BaseLib::UIUtil::BaseShowToast;

// How long the microphone is left alone after the mix device comes or goes, before one is selected
// again.
constexpr int kReselectMicDelayMs = 1000;
constexpr int kReopenMicDelayMs = 500;

// Frames go to the SDK in these sizes while a picture-in-picture preview or a primary-school class needs them.
constexpr unsigned kPipPreviewWidth = 640;
// The preview size replaces only width and height; the frame rate the caller passed in stays as it
// is.
constexpr unsigned kPipPreviewHeight = 480;
constexpr unsigned kPrimaryClassWidth = 1920;
constexpr unsigned kPrimaryClassHeight = 1080;
constexpr unsigned kPrimaryClassFps = 20;

}  // namespace

// Takes a mask, so several kinds can be stopped in one call. The bits are cleared from
// m_uAllShareType first, then the operator is told about each kind. With screen and camera
// recorded, StopShare(ST_SCREEN) leaves ST_CAMERA set and the camera running.
void CVideoRoomCoreController::StopShare(unsigned shareTypes) {
  m_uAllShareType &= ~shareTypes;
  if (shareTypes & ST_SCREEN) {
    m_AVOperator.PauseWindowShareOrScreenShare();
    ZUZ_LOG("VideoRoomController", "User StopShare: ST_SCREEN");
  }
  // Screen and window sharing go through the same operator call; the two bits differ only in what
  // is recorded and logged.
  if (shareTypes & ST_WINDOW) {
    m_AVOperator.PauseWindowShareOrScreenShare();
    ZUZ_LOG("VideoRoomController", "User StopShare: ST_WINDOW");
  }
  if (shareTypes & ST_MEDIA) {
    m_AVOperator.PauseMediaShare();
    ZUZ_LOG("VideoRoomController", "User StopShare: ST_MEDIA");
  }
  if (shareTypes & ST_CAMERA) {
    // The operator has to be told whether picture-in-picture runs without compositing, so that is
    // asked right before the pause. The other places here that pause the camera do the same.
    m_AVOperator.PauseCameraShare(m_AVOperator.IsPIPStarted_NotCompositedMode());
    ZUZ_LOG("VideoRoomController", "User StopShare: ST_CAMERA");
  }
}

void CVideoRoomCoreController::StopAllShare() {
  // The mask is passed by value, so StopShare still tests the full set although it clears the
  // member at once.
  StopShare(m_uAllShareType);
  ZUZ_LOG("VideoRoomController", "StopAllShare");
  // The mask covers only what was recorded as a share. The operator is therefore asked for its
  // live state as well, which also catches the microphone, the accompaniment and camera previews,
  // for which StopShare has no branch.
  CAVSdkOperator& op = m_AVOperator;
  if (op.IsMicOpen()) op.CloseMic();
  if (op.IsAccompanyEnable()) op.StopAccompany();
  if (op.IsWindowShareOrScreenShareing()) op.PauseWindowShareOrScreenShare();
  if (op.IsMediaFileShareing()) op.PauseMediaShare();
  if (op.IsScreenPipCameraPreviewing() || op.IsPreviewCamera()) op.StopPreviewCamera();
  if (op.IsCameraShareing()) op.PauseCameraShare(op.IsPIPStarted_NotCompositedMode());
}

// Decides whether the widget reaches students as a layer drawn into the video or simply by being
// visible on the screen. drawnIntoVideo reports that choice. The return value is something else:
// it is false only when nothing is shared and external capture is on.
bool CVideoRoomCoreController::ShowWidgetToTeacherAndStudentMaybeAddToVideoLayeredIfNeed(
    bool& drawnIntoVideo, QWidget* pWidget, CZuzFunction<void(QImage*, QSize, QPoint*)> onDraw) {
  // The property switches dragging off while the widget is also a video layer, and on again when
  // it is not.
  const auto show = [pWidget](bool visible, bool fixed) {
    if (!ZUZ_CHECK_AS(SafePointerCheck, pWidget, "pWidget")) return;
    pWidget->setVisible(visible);
    pWidget->setProperty("__UIUtil_DisableDragMove", fixed);
  };
  const auto addLayer = [&] { m_videoLayer.AddVideoLayer(pWidget, true, 1.0, 1, true, onDraw); };

  bool forceScreen = false;
  const CZuzHwnd window = m_AVOperator.GetCurrentShareingHWnd(&forceScreen);
  // Starts as window-only, so the external case below is taken only if the operator really writes
  // that flag.
  auto flag = IZuzVideoRoom::WindowShareFlag_WindowOnly;
  const bool sharing = m_AVOperator.GetCurrentScreenOrWndShareingRect(nullptr, &flag);
  // A share without a window handle is a share of the screen or of a part of it.
  const bool screenShare = !window.handle && sharing;
  // An external screen share, or a window captured on its own, gets the widget as a layer. It
  // stays visible to the teacher too, but cannot be dragged.
  if ((screenShare && flag == IZuzVideoRoom::WindowShareFlag_External) || (window.handle && !forceScreen)) {
    drawnIntoVideo = true;
    addLayer();
    show(true, true);
    return true;
  }
  // What remains are the other screen shares and windows with forceScreen set. Here the widget is
  // shown as an ordinary movable one, and its layer is removed so that it is not also drawn into
  // the video.
  if (screenShare || window.handle) {
    drawnIntoVideo = false;
    m_videoLayer.RemoveVideoLayer(pWidget, false);
    show(true, false);
    return true;
  }
  if (m_AVOperator.ExternalCapture_IsEnable()) {
    drawnIntoVideo = false;
    if (ZUZ_CHECK_AS(SafePointerCheck, pWidget, "pWidget")) pWidget->show();
    return false;
  }
  // With no share and no external capture the widget exists only as a layer in the video, so the
  // local one is hidden.
  drawnIntoVideo = true;
  addLayer();
  if (ZUZ_CHECK_AS(SafePointerCheck, pWidget, "pWidget")) pWidget->hide();
  return true;
}

// Works only in playback SEI mode and with a room present. The event goes out only when the check
// reports true, and its state is read after the check, so listeners get the state the check left
// behind.
void CVideoRoomCoreController::CheckPushVideoWhenPureAudio() {
  if (!m_bPlaybackSeiMode || !m_pGetVideoRoom_MaybeNull) return;
  if (!m_pureAudioPushVideo.CheckIfNeedPushVideo(*this, m_AVOperator, m_strSelfUin, m_bForcePushVideoWhenNoAudio))
    return;
  Evt_PushVideoWhenNoAudioStateChange event;
  event.pushing = m_pureAudioPushVideo.isPureAudioPushVideoing();
  FireEvent(event);
}

// The counterpart of CheckPushVideoWhenPureAudio. The result tells the caller whether the check
// asked for a stop and the event was fired.
bool CVideoRoomCoreController::StopPushVideoWhenNoAudioOrHasVideo() {
  if (!m_pureAudioPushVideo.CheckIfNeedStopPush(m_AVOperator, m_bForcePushVideoWhenNoAudio)) return false;
  Evt_PushVideoWhenNoAudioStateChange event;
  event.pushing = m_pureAudioPushVideo.isPureAudioPushVideoing();
  FireEvent(event);
  return true;
}

// Refused for teachers and managers, whose flag stays unchanged. For others the value is only
// stored; it takes effect when one of the two push checks above next runs.
void CVideoRoomCoreController::SetForcePushVideoWhenNoAudio(bool force) {
  if (IsForTeacherOrMgr()) return ZUZ_FAULT();
  m_bForcePushVideoWhenNoAudio = force;
}

// The references carry the caller's format in and the wanted one out; when neither case applies
// they are left untouched. The picture-in-picture preview comes first, so it gets 640 x 480 even
// in a primary-school class.
void CVideoRoomCoreController::OnPreOpenCamera(unsigned& fps, unsigned& width, unsigned& height) {
  if (m_AVOperator.IsScreenPipCameraPreviewing()) {
    width = kPipPreviewWidth;
    height = kPipPreviewHeight;
  } else if (IsForD12Class() && Base::IntConfigOr("int_isPrimaryTecheMode", 0, false) != 0) {
    fps = kPrimaryClassFps;
    width = kPrimaryClassWidth;
    height = kPrimaryClassHeight;
  }
}

// The room's thread. The share flags are read again for the second step: a share may have ended in between.
void CVideoRoomCoreController::OnVideoQosPush(SDKVideoQosType type, unsigned& bitrate, unsigned& width,
                                              unsigned& height, unsigned& fps, tagViewStruct* view) {
  IZuzVideoRoom* room = m_pGetVideoRoom_MaybeNull;
  // Read once, so both filter steps judge by the same role; without a room it is empty.
  const std::string role = room ? room->GetCurrentRoleOrChangingToRole().toStdString() : std::string();
  const CAVSdkOperator& op = m_AVOperator;
  m_qosFilter.OnVideoQosPush(type, bitrate, width, height, fps, view, role, op.IsWindowShareOrScreenShareing(),
                             op.IsMediaFileShareing(), op.IsCameraShareing(), op.IsPIPStarted_NotCompositedMode(),
                             m_pureAudioPushVideo.isPureAudioPushVideoing(), IsForStudent());
  // Works on the values the first step left in the same references, so the two calls cannot be
  // swapped.
  m_qosFilter.FinalVideoQosPush(type, bitrate, width, height, fps, view, role, op.IsWindowShareOrScreenShareing(),
                                op.IsMediaFileShareing(), op.IsCameraShareing(), op.IsPIPStarted_NotCompositedMode(),
                                m_pureAudioPushVideo.isPureAudioPushVideoing());
}

void CVideoRoomCoreController::OnAudioQosPush(bool& flag1, bool& flag2, bool& flag3, bool& flag4, bool& flag5,
                                              unsigned& codecType, unsigned& bitrate, unsigned& sampleRate,
                                              unsigned& channels) {
  m_qosFilter.OnAudioQosPush(flag1, flag2, flag3, flag4, flag5, codecType, bitrate, sampleRate, channels);
}

void CVideoRoomCoreController::OnCameraDeviceChanged(const ZuzDetectedDeviceInfo* device) {
  CAVSdkOperator::DeviceList cameras;
  m_AVOperator.GetCameraList(cameras);
  const bool anyWithoutId =
      std::any_of(cameras.begin(), cameras.end(), [](const auto& camera) { return camera.first.empty(); });
  if (!anyWithoutId && (m_uAllShareType & ST_CAMERA))
    m_AVOperator.PauseCameraShare(m_AVOperator.IsPIPStarted_NotCompositedMode());
  // After the room has been exited no event is fired, but the toast below still appears. A null
  // device gives an event with its default fields.
  if (m_AVOperator.GetVideoRoomState() != CAVSdkOperator::AVRoom_Exited) {
    Evt_CameraDeviceChange event;
    if (device) {
      event.deviceId = device->deviceId;
      event.deviceName = device->deviceName;
      event.added = device->isAdded;
    }
    FireEvent(event);
  }
  BaseShowToast(tr("发生了设备插拔动作，请留意摄像头/麦克风是否正常工作(042-103.11)"));
}

// Reacts to the device first and reports it last. Selecting a device and showing toasts do not
// depend on the room; only the event at the end needs a room that has not been exited.
void CVideoRoomCoreController::HandleAudioDeviceDetect(QString name, QString id, int deviceType, bool added,
                                                       bool wasCurrentDevice) {
  Evt_AudioDeviceChange event;
  switch (deviceType) {
    case ZuzDetectedDeviceInfo::Microphone:
      event.kind = kMicrophone;
      // Tested before `added`, so the mix device is never selected as a newly plugged microphone.
      // Its coming and going both mark the event as not usable and start a reselection.
      if (name == CAVSdkOperator::kWavoMixDeviceName) {
        event.usable = false;
        // Tries the remembered microphone first, then the first one in the list as it is by then;
        // 0 from SetSelectedMicId means success. The fault check is reached only if both fail.
        Base::PostDelayInMainThread(this, kReselectMicDelayMs, [this] {
          CAVSdkOperator::DeviceList microphones;
          m_AVOperator.GetMicList(microphones);
          std::string remembered;
          if (Base::GetConfig("SelectedMicID", remembered, true) &&
              m_AVOperator.SetSelectedMicId(remembered, false) == 0)
            return;
          if (!microphones.empty() && m_AVOperator.SetSelectedMicId(microphones.front().first, false) == 0) return;
          ZUZ_CHECK_AS(FaultCheck, false, "opRet == 0");
        });
      } else if (added) {
        m_AVOperator.SetSelectedMicId(id.toStdString(), false);
        BaseShowToast(QString("启用新设备，将使用%1录制声音").arg(name));
      } else if (wasCurrentDevice && m_AVOperator.IsMicOpen()) {
        Base::PostDelayInMainThread(this, kReopenMicDelayMs, [this] {
          BaseShowToast("检测到录音设备移除，如果没有声音请重新选择录音设备");
          m_AVOperator.OpenMic();
        });
      }
      break;
    case ZuzDetectedDeviceInfo::Speaker:
      event.kind = kSpeaker;
      if (added) {
        m_AVOperator.Speak_SetSelectedPlayerId(id.toStdString(), false);
        BaseShowToast(QString("启用新设备，将使用%1播放声音").arg(name));
      } else if (wasCurrentDevice) {
        // Nothing is selected here on removal; the user is only told.
        BaseShowToast(QString("检测到%1移除，自动选择其他播放设备播放。").arg(name));
      }
      break;
    case ZuzDetectedDeviceInfo::Camera:
      event.kind = kCamera;
      break;
    default:
      break;
  }
  // Filled in after the switch, so device types without a branch of their own are reported too,
  // with the default kind.
  event.deviceId = id.toStdString();
  event.deviceName = name.toStdString();
  event.added = added;
  if (m_AVOperator.GetVideoRoomState() != CAVSdkOperator::AVRoom_Exited) FireEvent(event);
}
