// The own camera: its share, its preview, the choice of device and the encoder's settings for each use.

#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/default_devices.h"

#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/permissions.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/module/core/VideoRoom/video_room_controller.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

// StartCameraShare refuses while the camera is opened or opening and its last state change is at
// most this old: at 4000 ms it still refuses, at 4001 ms it goes on.
constexpr qint64 kBusyWithCameraMs = 4000;
// The room's auth map must be above this value; 254 itself is refused.
constexpr qint64 kPublishRight = 254;
constexpr int kRetryMs = 100;
// Long enough for one retry to leave the waiting window: the earliest wait starts 500 ms after the
// placeholder's tick, and 500 + 1500 reaches kPlaceholderStoppingMs, which the strict comparison
// lets through.
constexpr int kRetryAfterPlaceholderMs = 1500;
constexpr int kRetryWhilePlaceholderMs = 800;
constexpr quint64 kPlaceholderJustStoppedMs = 500;
constexpr quint64 kPlaceholderStoppingMs = 2000;
// The check is posted a little later than kCaptureTimeoutMs, so a timer that belongs to the
// current opening finds an age past the limit.
constexpr int kCaptureTimeoutCheckMs = 13000;
constexpr quint64 kCaptureTimeoutMs = 12001;
// SetSelectedCameraId waits this long twice, once between stopping and selecting and once between
// selecting and starting, so a switch takes at least 1600 ms.
constexpr int kSwitchStepMs = 800;
// The wrapper's code when there is no camera at all.
constexpr int kNoCamera = 1301;
// Negative codes reach OnCameraOperationCallback inside an unsigned 64-bit value and match these
// constants only after its cast to int.
constexpr int kCameraInUse = -1316;
constexpr int kCameraPrivacy = -1314;

// The encoder level and frame rate that CalcCameraResolutionAndSet hands to the room.
struct Level {
  int level;
  int fps;
};

// A pip gets {2, 15} whatever the scene, since the assertion only reports a mismatch. Otherwise
// the scene decides, and only the teacher's full camera share goes on to the user's settings
// below.
Level LevelOf(bool isPip, CAVSdkOperator::CameraBizScene scene, const CZuzContext* context) {
  using Op = CAVSdkOperator;
  if (isPip) {
    ZUZ_ASSERT(scene == Op::CameraBizScene_PipShareForTeahcer);
    return {2, 15};
  }
  switch (scene) {
    case Op::CameraBizScene_GroupVideoForStudent:
      return {1, 15};
    case Op::CameraBizScene_HandsUpForStudent:
      return Zuz::Core::IsAppForZuz() ? Level{1, 15} : Level{2, 20};
    case Op::CameraBizScene_ScreenPipPreview:
      return {6, 15};
    case Op::CameraBizScene_CommonPreview:
      return {5, 18};
    case Op::CameraBizScene_CameraShareForTeahcer:
      break;
    // An unexpected scene is reported and then treated like the teacher's camera share.
    default:
      ZUZ_FAULT();
      break;
  }
  // The settings are read on each call, so a change counts from the next calculation. The order
  // matters: with quality 2 and the primary mode on, the result is {7, 20}, not {6, 20}.
  const int quality = BaseLib::Base::IntConfigOr("SelVideoQuilityComboBoxIndex", 0, false);
  const int primary = BaseLib::Base::IntConfigOr("int_isPrimaryTecheMode", 0, false);
  if (quality == 2) return {7, 20};
  if (Zuz::Core::GetVideoBestScaleType(context) == 2 || primary != 0) return {6, 20};
  return {4, 20};
}

}  // namespace

// Without the permission this asks for it and returns false at once, without waiting for the
// answer. No retry is posted, so the user has to start the camera again.
bool CAVSdkOperator::HasCameraPermission() {
  if (m_pPermissionsAuther->IsHavePermissions(CSystemPermissionsAuther::kCamera)) return true;
  m_pPermissionsAuther->RequestPermissions(CSystemPermissionsAuther::kCamera);
  return false;
}

// The request is captured by value because the caller's object is gone when the timer fires. The
// retry enters StartCameraShare from the top, so every check runs again and may refuse; its result
// is dropped, and the reason goes only to the log.
void CAVSdkOperator::RetryStartCamera(int delayMs, const char* reason, const CameraShareParam& request) {
  ZUZ_INFO("[AVOP]retry open camera for {}", reason);
  Post(delayMs, [this, request] {
    StartCameraShare(request.m_cameraRenderWidget, request.m_cameraIsPip, request.m_cameraSharingType,
                     request.m_cameraBizScene, request.m_cameraRenderRadius, request.m_cameraRenderMode);
  });
}

// True does not mean that the camera is open: it is also returned when a retry was posted and when
// the room refused the start and a toast was shown. The real outcome arrives in
// OnCameraOperationCallback. False means that a check stopped the request.
bool CAVSdkOperator::StartCameraShare(QWidget* pRenderFrame, bool isPip, SharingCameraType type,
                                      CameraBizScene cameraScene, unsigned cornerRadius, Zuz::RenderMode mode) {
  if (!m_pCore) return false;
  if (!IsEntered()) {
    ZUZ_WARN("[AVOP]发起摄像头 直接返回，因为当前房间不是Entered状态 pip:{}", isPip);
    ZUZ_FAULT();
    return false;
  }
  if (!HasCameraPermission()) return false;
  ZUZ_ASSERT(cameraScene != CameraBizScene_UnKnow);
  if (m_pHost->IsForTeacherOrMgr()) {
    ZUZ_ASSERT(cameraScene != CameraBizScene_GroupVideoForStudent && cameraScene != CameraBizScene_HandsUpForStudent);
  } else {
    ZUZ_ASSERT(cameraScene != CameraBizScene_PipShareForTeahcer && cameraScene != CameraBizScene_CameraShareForTeahcer);
  }
  // This refers to the live state of the camera in use. The new request is built apart from it and
  // copied in only after the room accepts the start, so a refusal leaves the live state as it was.
  CameraShareParam& camera = m_CameraShareState.m_Param;
  // This also blocks a change between pip and full share just after opening. A camera that is
  // stopping passes and is handled by the retry further down.
  if (m_CameraShareState.isOpenedOrOpening() && m_CameraShareState.MillisecondsSinceChange() <= kBusyWithCameraMs) {
    Toast("正在操作摄像头 请稍候...");
    return false;
  }
  if (!ZUZ_CHECK_AS(FaultCheck, pRenderFrame, "pRenderFrame")) return false;
  if (m_pHost->GetRoomAuthMap() <= kPublishRight) {
    ZUZ_FAULT();
    Toast("角色权限不足，无法发起分享(042-106.4)");
    return false;
  }
  if (camera.m_rgbDataCameraStarted) {
    Toast("正在使用手机摄像头数据进行画面合成，无法开启！");
    return false;
  }
  // The screen pip is tested before the general preview so that the user gets the message that
  // fits it.
  if (camera.m_cameraPreviewBizType == Zuz::CameraPreview_ScreenPip) {
    MessageBox(isPip ? "正在使用大头贴，请先关闭大头贴再开启画中画分享。"
                     : "正在使用大头贴，请先关闭大头贴再开启摄像头分享。");
    return false;
  }
  if (camera.m_cameraPreviewing) {
    MessageBox("正在预览摄像头，请先关闭预览再开启摄像头。");
    return false;
  }
  if (!CheckSelectCamera(true)) return false;

  CameraShareParam request;
  request.m_cameraRenderWidget = pRenderFrame;
  request.m_cameraIsPip = isPip;
  request.m_cameraSharingType = type;
  request.m_cameraBizScene = cameraScene;
  request.m_cameraRenderRadius = cornerRadius;
  request.m_cameraRenderMode = mode;

  // One camera serves both pip and full share. Asking for the kind that runs is reported as a
  // fault but counts as success; asking for the other stops the running one first and then
  // retries.
  if (m_CameraShareState.isOpened()) {
    if (camera.m_cameraIsPip == isPip) {
      Toast("摄像头已经打开");
      ZUZ_FAULT();
      return true;
    }
    if (camera.m_cameraIsPip) {
      PauseCameraShare(true);
    } else {
      m_pHost->StopShare(IVideoRoomCoreController::ST_CAMERA);
    }
    RetryStartCamera(kRetryMs, "not in stoped state", request);
    return true;
  }
  // The camera is stopping, or has been opening for more than 4000 ms. The request polls every 100
  // ms until the state is Operator_Stoped.
  if (m_CameraShareState.State() != Operator_Stoped) {
    RetryStartCamera(kRetryMs, "not in stoped state", request);
    return true;
  }
  // A tick of 0 gives a very large age, so no wait applies. Otherwise 300 ms is refused, 1200 ms
  // is retried after another 1500 ms, and 2500 ms goes on.
  const quint64 sincePlaceholder = Util::Time::GetTickCount64() - m_externalCaptureDisableTick;
  if (sincePlaceholder < kPlaceholderJustStoppedMs) {
    Toast("设备未就绪，请2秒后操作");
    return false;
  }
  if (sincePlaceholder < kPlaceholderStoppingMs) {
    Toast("正在开启摄像头 请稍候");
    ZUZ_INFO("[AVOP]开启pip摄像头时发现刚开始补流，delay post再重试");
    RetryStartCamera(kRetryAfterPlaceholderMs, "刚开始补流", request);
    return true;
  }
  // The camera is not started while external capture is on: the placeholder is stopped first and
  // the whole request comes back 800 ms later.
  if (m_pCore->isEnableExternalCapture()) {
    ZUZ_INFO("[AVOP]开启pip摄像头时发现正在补流，先关流，post再重试");
    m_pHost->StopPushVideoWhenNoAudioOrHasVideo();
    RetryStartCamera(kRetryWhilePlaceholderMs, "ExternalCapture running", request);
    return true;
  }
  m_pHost->StopPushVideoWhenNoAudioOrHasVideo();

  // The encoder's settings are set before the camera starts, so that it does not begin with those
  // of an earlier scene or preview.
  CalcCameraResolutionAndSet(isPip, cameraScene);
  m_nSubVideoFrameCount = 0;
  NotifyAVOperatorIsBusy(true, "StartShareCamera");
  const int code = m_pCore->Share_StartShareCamera_3(&m_cameraShareRender);
  ZUZ_INFO("[AVOP]打开摄像头({}) render:{}, pip:{}", GetSelectedCameraName(), static_cast<const void*>(pRenderFrame),
           isPip);
  // Both codes count as success, but they lead to different states below: with 0 the camera stays
  // Operator_Opening until the callback reports, while kAlreadyInState goes straight to
  // Operator_Opened.
  if (code == 0 || code == kAlreadyInState) {
    m_cameraShareRender.SetPreviewMirrorMode(BaseLib::Base::IntConfigOr("gloabl_int_isMirrorCameraPreview", 0, false));
    m_cameraShareRender.SetFrame(pRenderFrame, true, m_pHost, cornerRadius, 0);
    m_cameraShareRender.SetRenderMode(mode);
    // This arms the capture timeout; 0 means that no opening is being watched.
    m_cameraOpenTick = Util::Time::GetTickCount64();
    Post(kCaptureTimeoutCheckMs, [this, isPip] { CheckCameraCaptureTimeout(isPip); });
    m_pHost->GetQosFilterNN()->SetCameraSharingType(type);
    // The assignment below replaces the whole parameter block, so the two preview fields are
    // carried over by hand.
    const bool previewing = camera.m_cameraPreviewing;
    const auto previewType = camera.m_cameraPreviewBizType;
    camera = request;
    camera.m_cameraPreviewing = previewing;
    camera.m_cameraPreviewBizType = previewType;
    m_CameraShareState.SetState(code == kAlreadyInState ? Operator_Opened : Operator_Opening);
    // The share bit stands for the full camera only. A pip leaves it alone, here and when it
    // stops.
    if (!isPip) m_pHost->SetShareTypeBit(IVideoRoomCoreController::ST_CAMERA, true);
  } else if (code == kNoCamera) {
    Toast(QString("打开摄像头失败，没有找到摄像头。code:%1").arg(code));
  } else {
    Toast(QString("打开摄像头失败。code%1").arg(code));
  }
  m_isSwitchingCamera = false;
  DeviceList cameras;
  // The hint about several cameras is shown once. The setting is tested first, so the list is not
  // fetched here again after that.
  if (BaseLib::Base::IntConfigOr("IsTipsUserHowToSelectCamera", 0, true) == 0 && GetCameraList(cameras) >= 0 &&
      cameras.size() >= 2) {
    BaseLib::Base::SetIntConfig("IsTipsUserHowToSelectCamera", 1, true);
    MessageBox("当前系统存在多个摄像头，您可以在课堂界面右上角的下拉菜单中点击'系统设置'选择摄像头。");
  }
  // The flip setting is read on each start, so a change made while the camera runs is picked up
  // here at the next one.
  m_cameraFlip180 = BaseLib::Base::IntConfigOr("gloabl_int_FlipCamera180d", 0, false);
  return true;
}

// Each opening posts its own check, and a reopened camera overwrites the tick. After reopening at
// 5 s, the first check at 13 s sees an age of about 8 s and returns; the later check decides. The
// tick is cleared before the stop so that the timeout is reported once.
void CAVSdkOperator::CheckCameraCaptureTimeout(bool isPip) {
  const quint64 opened = m_cameraOpenTick;
  if (opened == 0 || Util::Time::GetTickCount64() - opened < kCaptureTimeoutMs) return;
  m_cameraOpenTick = 0;
  Toast("打开摄像头采集画面超时，请检查摄像头是否正常。");
  PauseCameraShare(isPip);
}

void CAVSdkOperator::CalcCameraResolutionAndSet(bool isPip, CameraBizScene scene) {
  if (!m_pCore) return;
  const Level chosen = LevelOf(isPip, scene, m_pHost->GetZuzContext());
  IZuzVideoRoom::ZuzEncodeVideoParam param;
  param.level = chosen.level;
  param.fps = chosen.fps;
  m_pCore->SetVideoStreamEncodeParam(false, param, nullptr);
}

// A pip is skipped because LevelOf gives it {2, 15} whatever the settings are.
void CAVSdkOperator::ChangeCameraCameraPicSizeForWavo() {
  if (m_CameraShareState.isOpened() && !m_CameraShareState.m_Param.m_cameraIsPip)
    CalcCameraResolutionAndSet(false, m_CameraShareState.m_Param.m_cameraBizScene);
}

// This stops the camera rather than pausing it, and only if the running kind matches `isPip`; a
// call for the other kind is just logged. The held frames are released before that test, so this
// happens even when nothing is stopped.
void CAVSdkOperator::PauseCameraShare(bool isPip) {
  if (!ZUZ_CHECK_AS(FaultCheck, m_pCore, "m_pCore")) return;
  if (isHoldAllShareVideoFrame()) HoldAllShareVideoFrame(false, false);
  CameraShareParam& camera = m_CameraShareState.m_Param;
  if (camera.m_cameraIsPip != isPip || !m_CameraShareState.isOpenedOrOpening()) {
    return ZUZ_INFO("[AVOP] 停止摄像头失败，摄像头不在打开状态");
  }
  m_cameraOpenTick = 0;
  ZUZ_INFO("[AVOP] 停止摄像头 ispip:{}", isPip);
  NotifyAVOperatorIsBusy(true, "StopShareCamera");
  // The state changes before the room is called because OnCameraOperationCallback expects a
  // stopping or stopped camera when a close is reported.
  m_CameraShareState.SetState(Operator_Stoping);
  const int code = m_pCore->Share_StopShareCamera_3();
  // The room had nothing to stop, so the state is completed here instead of waiting for a
  // callback.
  if (code == kAlreadyInState) {
    m_CameraShareState.SetState(Operator_Stoped);
  } else if (code != 0) {
    return ZUZ_INFO("[AVOP] 停止摄像头失败，返回值:{}", code);
  }
  // The bit is cleared as soon as the stop is accepted; the callback clears it again once the
  // camera is stopped.
  if (!isPip) m_pHost->SetShareTypeBit(IVideoRoomCoreController::ST_CAMERA, false);
  IVideoRoomCoreController::Evt_CameraOrPIPOpenStateChange event;
  event.pip = isPip;
  event.switching = m_isSwitchingCamera;
  event.previewBizType = camera.m_cameraPreviewBizType;
  Fire(event);
}

// Share, pip and preview all report here; m_cameraPreviewing and m_cameraIsPip tell them apart. A
// `code` of 0 is success, and `open` tells whether an opening or a closing ended. The parameters
// must therefore be set before the callback comes.
void CAVSdkOperator::OnCameraOperationCallback(quint64 code, qint64 open) {
  CameraShareParam& camera = m_CameraShareState.m_Param;
  // An opening that nobody asked for, or one that succeeds after the user has already stopped it,
  // is closed at once. No event is sent and the state stays as it is.
  if (code == 0 && open && m_pCore && m_CameraShareState.isStopedOrStoping() &&
      !(m_pHost->GetAllShareType() & IVideoRoomCoreController::ST_CAMERA) && !camera.m_cameraPreviewing) {
    ZUZ_FAULT();
    return ZUZ_INFO("[AVOP]摄像头被sdk打开，赶紧关掉，ret{}", m_pCore->Share_StopShareCamera_3());
  }
  // The cast brings negative codes back: -1316 widened to 64 unsigned bits becomes -1316 again and
  // matches kCameraInUse.
  const int result = static_cast<int>(code);
  if (result != 0) {
    m_cameraOpenTick = 0;
    // On other platforms this code falls through to the general message at the end of the chain.
    if (result == kCameraPrivacy && BaseLib::Base::GetPlatformType() == ZUZ_PLATFORM_MAC) {
      MessageBox(
          "打开摄像头操作失败, 请检查\"隐私-摄像头\"中是否开启了应用权限; "
          "如果依然遇到此问题，请尝试退出进程后取消，并再"
          "次勾选权限。");
    } else if (result == 1 || result == kCameraInUse) {
      Toast(open ? QString("打开摄像头操作失败，摄像头被占用code:%1").arg(result)
                 : QString("关闭摄像头操作失败,code:%1").arg(result));
    } else if (result == kNoCamera) {
      Toast(open ? QString("打开摄像头操作失败，没有找到摄像头。code:%1").arg(result)
                 : QString("关闭摄像头操作失败, code:%1").arg(result));
    } else {
      Toast(open ? QString("打开摄像头操作失败, 请检查设备是否被占用。code:%1").arg(result)
                 : QString("关闭摄像头操作失败, code:%1").arg(result));
    }
    // With this SDK a failed opening is followed by an explicit stop, whose result is only logged.
    if (open && m_pCore && m_pCore->IsWavoSDK())
      ZUZ_INFO("[AVOP]打开摄像头操作失败，主动关闭一下，ret{}", m_pCore->Share_StopShareCamera_3());
  } else if (camera.m_cameraIsPip) {
    if (ZUZ_CHECK_AS(FaultCheck, m_pCore, "m_pCore")) m_pCore->EmbCh_SendPIPState(Zuz::Core::GetSelfTinyID(), open);
  }
  // Openings by a teacher or manager in this class type are reported whether they succeed or fail,
  // with the code as value. The camera's id stands in when it has no name.
  if (open && m_pHost->IsForD12Class() && m_pHost->IsForTeacherOrMgr() && !camera.m_cameraPreviewing) {
    QString name = GetSelectedCameraName();
    if (name.isEmpty()) name = QString::fromStdString(GetSelectedCameraId());
    Zuz::DataReport::CReport("OpenCameraResult").Val(1, result).Str(1, name).Submit(m_pHost);
  }

  const bool opened = result == 0 && open;
  if (camera.m_cameraPreviewing) {
    ZUZ_INFO("[AVOP]{}预览摄像头操作返回码{}", open ? "打开" : "关闭", result);
  } else {
    ZUZ_INFO("[AVOP]{}摄像头操作返回码{}", open ? "打开" : "关闭", result);
    IVideoRoomCoreController::Evt_AVStateChange state;
    state.uin = Zuz::Core::GetSelfTinyID();
    state.state = opened ? Zuz::EVENT_ID_HAS_CAMERA_VIDEO : Zuz::EVENT_ID_NO_CAMERA_VIDEO;
    state.shareTypes = m_pHost->GetAllShareType();
    // The camera is not open, so the placeholder's tick is dropped and the next start need not
    // wait for it.
    if (!opened) m_externalCaptureDisableTick = 0;
    Fire(state);
    IVideoRoomCoreController::Evt_DeviceOpenStateChange device;
    device.kind = IVideoRoomCoreController::kCamera;
    // A failed closing means that the device is still open: closing with code 5 gives true,
    // opening with code 5 gives false.
    device.open = open ? result == 0 : result != 0;
    Fire(device);
  }
  // This event is filled and sent before the preview flags and the share state change below, so
  // code that runs inside Fire still reads the old ones.
  IVideoRoomCoreController::Evt_CameraOrPIPOpenStateChange change;
  change.open = opened;
  change.pip = camera.m_cameraIsPip;
  change.preview = camera.m_cameraPreviewing;
  change.switching = m_isSwitchingCamera;
  change.previewBizType = camera.m_cameraPreviewBizType;
  change.code = result;
  Fire(change);

  // A preview does not touch the share's state. A failed opening only takes back the flags that
  // StartPreviewCamera set in advance.
  if (camera.m_cameraPreviewing) {
    if (open && result != 0) {
      camera.m_cameraPreviewing = false;
      m_screenPipPreviewForFrames = false;
    }
    if (!open) ZUZ_ASSERT(result == 0);
    return;
  }
  if (open) {
    ZUZ_ASSERT(m_CameraShareState.isOpenedOrOpening());
    m_CameraShareState.SetState(result == 0 ? Operator_Opened : Operator_Stoped);
  } else {
    m_cameraOpenTick = 0;
    ZUZ_ASSERT(m_CameraShareState.isStopedOrStoping());
    // A failed closing puts the state back to opened, so that the share can be stopped again.
    m_CameraShareState.SetState(result != 0 ? Operator_Opened : Operator_Stoped);
  }
  // This catches a full share whose opening failed after StartCameraShare had set the bit.
  if (!m_CameraShareState.isOpenedOrOpening() && !camera.m_cameraIsPip)
    m_pHost->SetShareTypeBit(IVideoRoomCoreController::ST_CAMERA, false);
}

// A camera that is still opening does not count, nor does a pip, which
// IsPIPStarted_NotCompositedMode covers.
bool CAVSdkOperator::IsCameraShareing() const {
  const CameraShareParam& camera = m_CameraShareState.m_Param;
  return m_CameraShareState.isOpened() && !camera.m_cameraIsPip && !camera.m_cameraPreviewing;
}

bool CAVSdkOperator::IsPIPStarted_NotCompositedMode() const {
  const CameraShareParam& camera = m_CameraShareState.m_Param;
  return m_CameraShareState.isOpened() && camera.m_cameraIsPip && !camera.m_cameraPreviewing;
}

// The comparison is strict: at exactly `milliseconds` the answer is still false.
bool CAVSdkOperator::CameraLastStateUpdateElepsed(unsigned milliseconds) const {
  return m_CameraShareState.MillisecondsSinceChange() > milliseconds;
}

// Share and preview draw through separate renderers, so both get the radius.
void CAVSdkOperator::SetLocalCameraRenderBorderRadius(unsigned radius) {
  m_cameraShareRender.SetRenderBorderRadius(radius);
  m_cameraPreviewRender.SetRenderBorderRadius(radius);
}

// The preview shares the parameter block with the camera share and is refused while a share is
// opened or opening. StartCameraShare in turn refuses while a preview runs.
bool CAVSdkOperator::StartPreviewCamera(QWidget* widget, Zuz::CameraPreviewBizType biz, unsigned cornerRadius,
                                        Zuz::RenderMode mode) {
  if (!m_pCore) return false;
  DeviceList cameras;
  if (GetCameraList(cameras) < 0 || cameras.empty()) {
    Toast("未检测到摄像头设备，请检测摄像头连接");
    return false;
  }
  if (m_CameraShareState.isOpenedOrOpening() && !m_CameraShareState.m_Param.m_cameraPreviewing) {
    MessageBox(biz == Zuz::CameraPreview_Common ? "请先关闭摄像头画面再进行预览" : "请先关闭摄像头画面再进行操作");
    return false;
  }
  if (!HasCameraPermission()) return false;
  ZUZ_INFO("[AVOP]发起摄像头预览 biz:{}", int{biz});
  CameraShareParam& camera = m_CameraShareState.m_Param;
  // The flags are set before the room is called because the callback uses them to tell a preview
  // from a share.
  camera.m_cameraPreviewing = true;
  camera.m_cameraPreviewBizType = biz;
  m_screenPipPreviewForFrames = biz == Zuz::CameraPreview_ScreenPip;
  camera.m_cameraRenderWidget = widget;
  camera.m_cameraRenderRadius = cornerRadius;
  camera.m_cameraRenderMode = mode;
  m_cameraPreviewRender.SetRenderMode(mode);
  m_cameraPreviewRender.SetFrame(widget, true, m_pHost, cornerRadius, 0);
  m_cameraPreviewRender.SetVQNTransparentBackground(biz == Zuz::CameraPreview_ScreenPip);

  // The event announces the opening before the result is known; the callback sends another one
  // with the code.
  IVideoRoomCoreController::Evt_CameraOrPIPOpenStateChange event;
  event.open = true;
  event.preview = true;
  event.previewBizType = biz;
  Fire(event);
  // The pip argument is false even for the screen pip: true would trip the assertion in LevelOf
  // and give {2, 15} instead of this scene's {6, 15}.
  CalcCameraResolutionAndSet(
      false, biz == Zuz::CameraPreview_ScreenPip ? CameraBizScene_ScreenPipPreview : CameraBizScene_CommonPreview);
  return m_pCore->StartPreviewCamera(&m_cameraPreviewRender, biz == Zuz::CameraPreview_ScreenPip);
}

bool CAVSdkOperator::StopPreviewCamera() {
  if (!m_pCore) return false;
  CameraShareParam& camera = m_CameraShareState.m_Param;
  if (!camera.m_cameraPreviewing) {
    ZUZ_INFO("[AVOP]停止摄像头预览 当前没开摄像头");
    return false;
  }
  // The event is sent before the fields are reset, since it needs the kind of preview that is
  // ending.
  IVideoRoomCoreController::Evt_CameraOrPIPOpenStateChange event;
  event.preview = true;
  event.previewBizType = camera.m_cameraPreviewBizType;
  Fire(event);
  const auto biz = std::exchange(camera.m_cameraPreviewBizType, Zuz::CameraPreview_None);
  camera.m_cameraPreviewing = false;
  m_screenPipPreviewForFrames = false;
  ZUZ_INFO("[AVOP]停止摄像头预览 biz:{}", int{biz});
  // The renderer lets go of the widget before the room stops delivering the preview.
  m_cameraPreviewRender.SetFrame(nullptr, true, m_pHost, 0, 0);
  return m_pCore->StopPreviewCamera();
}

// Frames go to the callback instead of a widget. It is set before the start so that the first
// frames reach it, and removed before the stop; it must stay alive in between.
bool CAVSdkOperator::StartOrStopPreviewCameraUseBuffer(bool start, IVideoRenderCallback* callback) {
  if (start) {
    m_cameraPreviewRender.SetDataCallback(callback);
    return StartPreviewCamera(nullptr, Zuz::CameraPreview_Common, 0, Zuz::RenderMode_Fit);
  }
  m_cameraPreviewRender.SetDataCallback(nullptr);
  return StopPreviewCamera();
}

// `biz` may be null. It is filled even when the answer is false.
bool CAVSdkOperator::IsPreviewCamera(Zuz::CameraPreviewBizType* biz) const {
  if (biz) *biz = m_CameraShareState.m_Param.m_cameraPreviewBizType;
  return m_CameraShareState.m_Param.m_cameraPreviewing;
}

bool CAVSdkOperator::IsScreenPipCameraPreviewing() const {
  return m_CameraShareState.m_Param.m_cameraPreviewing &&
         m_CameraShareState.m_Param.m_cameraPreviewBizType == Zuz::CameraPreview_ScreenPip;
}

// With a room, the result is the room's own and the list is replaced by its id and name pairs.
// Without one, a single default entry stands for whatever camera the system has, and the result is
// 1, or kRefused if there is none.
int CAVSdkOperator::GetCameraList(DeviceList& list) {
  if (m_pCore) {
    StringPairVector all;
    const int result = m_pCore->Camera_GetCameraList(&all);
    list.clear();
    for (const auto& [id, name] : all) list.emplace_back(id.toStdString(), name.toStdString());
    return result;
  }
  if (!Zuz::AVDevices::HasCamera()) return kRefused;
  list = {{"default_device", "默认摄像头"}};
  return 1;
}

// Brings the room's selection in line with the remembered camera. Needs m_pCore, which
// StartCameraShare has tested. It returns false only when there is no camera.
bool CAVSdkOperator::CheckSelectCamera(bool showToast) {
  DeviceList cameras;
  GetCameraList(cameras);
  if (cameras.empty()) {
    if (showToast) Toast("未找到摄像头设备，请检查摄像头连接");
    return false;
  }
  std::string remembered;
  // Nothing was remembered yet: the first camera is stored, and the room's selection is left
  // alone.
  if (!BaseLib::Base::GetConfig("SelectedCameraID", remembered, true)) {
    BaseLib::Base::SetConfig("SelectedCameraID", cameras.front().first, true);
    if (cameras.size() >= 2)
      Toast("当前系统存在多个摄像头，您可以在课堂界面右上角的下拉菜单中点击'系统设置'选择摄像头。");
    return true;
  }
  const auto select = [this](const std::string& id) {
    m_pCore->Camera_SetSelectedCameraId(QString::fromStdString(id));
  };
  // A stored but empty id expresses no choice, so the room is told only when there is just one
  // camera.
  if (remembered.empty()) {
    if (cameras.size() == 1) select(cameras.front().first);
    return true;
  }
  bool found = false;
  for (const auto& [id, name] : cameras) {
    if (id != remembered) continue;
    found = true;
    select(id);
  }
  if (found) {
    if (cameras.size() == 1) select(cameras.front().first);
    return true;
  }
  // The remembered camera is gone. With "B" remembered and A and C present, A is selected and
  // stored, so B is not chosen by itself when it returns.
  select(cameras.front().first);
  BaseLib::Base::SetConfig("SelectedCameraID", cameras.front().first, true);
  Toast("未找到上次选择的摄像头设备，自动选择其他可用设备");
  return true;
}

// The id is stored before the room accepts it. With an open share the camera is stopped, switched
// and restarted in posted steps, so 0 then means only that the switch has begun.
int CAVSdkOperator::SetSelectedCameraId(const std::string& id) {
  if (!m_pCore) return kRefused;
  ZUZ_LOG("CAVSdkOperator", "SetSelectedCameraId {}", id);
  BaseLib::Base::SetConfig("SelectedCameraID", id, true);
  ZUZ_CHECK_AS(FaultCheck, !m_isSwitchingCamera, "m_isSwitchingCamera == false");
  // The id is captured by value because this may run in a posted step, after the caller's string
  // is gone.
  const auto announce = [this, id] {
    IVideoRoomCoreController::Evt_CameraSelChange event;
    event.cameraId = id;
    event.usingWavo = m_pHost->IsUseingWavoSDK();
    Fire(event);
  };
  const CameraShareParam& camera = m_CameraShareState.m_Param;
  // Without an open share, or during a preview, the room is told directly and no restart is
  // needed.
  if (!m_CameraShareState.isOpened() || camera.m_cameraPreviewing) {
    if (m_pCore->Camera_SetSelectedCameraId(QString::fromStdString(id)) != 0) {
      ZUZ_INFO("[AVOP]SetSelectedCameraId failed!");
      return kRefused;
    }
    announce();
    return 0;
  }
  // Set before the stop so that the event sent by PauseCameraShare is marked as part of a switch.
  m_isSwitchingCamera = true;
  // A copy, so that the restart uses the widget, kind and scene of the stopped share even if the
  // live parameters change during the waits.
  const CameraShareParam snapshot = camera;
  PauseCameraShare(camera.m_cameraIsPip);
  Post(kSwitchStepMs, [this, id, announce, snapshot] {
    // A failed selection only skips the event; the share is still restarted.
    if (m_pCore->Camera_SetSelectedCameraId(QString::fromStdString(id)) == 0) announce();
    Post(kSwitchStepMs, [this, snapshot] {
      StartCameraShare(snapshot.m_cameraRenderWidget, snapshot.m_cameraIsPip, snapshot.m_cameraSharingType,
                       snapshot.m_cameraBizScene, snapshot.m_cameraRenderRadius, snapshot.m_cameraRenderMode);
      // StartCameraShare clears the flag only when it gets past its checks, so it is cleared here
      // for the other cases too.
      m_isSwitchingCamera = false;
    });
  });
  return 0;
}

std::string CAVSdkOperator::GetSelectedCameraId() {
  return m_pCore ? m_pCore->Camera_GetSelectedCameraId().toStdString() : std::string();
}

// If the selected id is not in the list, the first camera's name is given; the name is empty only
// when there is no camera or the camera found has none.
QString CAVSdkOperator::GetSelectedCameraName() {
  DeviceList cameras;
  GetCameraList(cameras);
  if (cameras.empty()) return {};
  const std::string id = GetSelectedCameraId();
  for (const auto& [cameraId, name] : cameras) {
    if (cameraId == id) return QString::fromStdString(name);
  }
  return QString::fromStdString(cameras.front().second);
}

void CAVSdkOperator::SwitchCamera(bool front) {
  if (ZUZ_CHECK_AS(FaultCheck, m_pCore, "m_pCore")) m_pCore->SwitchCamera(front);
}

bool CAVSdkOperator::IsCurFrontCamera() { return m_pCore && m_pCore->IsCurFrontCamera(); }
