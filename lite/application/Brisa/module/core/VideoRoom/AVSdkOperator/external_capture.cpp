// Pictures from the application in place of the camera's: the placeholder of a user who only speaks, and a camera
// that the application feeds.

#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/module/core/VideoRoom/video_room_controller.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"

namespace {

constexpr unsigned kFillLogEvery = 150;
constexpr quint64 kJustDisabledMs = 5000;
// Compared with <=, so a right of 254 is refused and 255 is the first that may start the fed
// camera.
constexpr qint64 kShareRight = 254;

}  // namespace

// Switches the room between the real camera and pictures from the application. The type matters
// only when enabling: it is remembered and chooses the encoding level and rate, while on disabling
// it is merely logged. Outside an entered room nothing changes, and only an attempt to enable is
// reported.
bool CAVSdkOperator::ExternalCapture_EnableCapture(bool enable, ExternalShareType type) {
  if (!m_pCore) return false;
  if (!IsEntered()) {
    ZUZ_INFO("[AVOP]ExternalCapture_EnableCapture 直接返回，因为当前房间不是Entered状态");
    if (enable) ZUZ_REPORT(AssertCheck, "enable == false");
    return false;
  }
  if (enable) {
    m_externalShareType = type;
  } else {
    // Start of the window that ExternalCapture_IsJustDisable measures.
    m_externalCaptureDisableTick = Util::Time::GetTickCount64();
  }
  ZUZ_WARN("[AVOP]ExternalCapture_EnableCapture enable:{}, type{}", enable, int{type});
  if (enable && type == ExternalShare_Placeholder) {
    // A still picture: the lowest level and two frames a second are enough.
    IZuzVideoRoom::ZuzEncodeVideoParam param;
    param.level = m_pHost->IsForTeacherOrMgr() ? 3 : 1;
    param.fps = 2;
    m_pCore->SetVideoStreamEncodeParam(false, param, nullptr);
  } else if (enable && type == ExternalShare_FedCamera) {
    IZuzVideoRoom::ZuzEncodeVideoParam param;
    param.level = 6;
    param.fps = 20;
    m_pCore->SetVideoStreamEncodeParam(false, param, nullptr);
  }
  // The encoding parameters are set before the switch. Afterwards the state is read back from the
  // room, so m_externalCaptureOn follows what the room reports and not what was asked.
  const bool switched = m_pCore->EnableExternalCapture(enable);
  m_externalCaptureOn = m_pCore->isEnableExternalCapture();
  return switched;
}

bool CAVSdkOperator::ExternalCapture_FillCaptureFrame(void* i420, int length, QSize size) {
  if (!IsEntered()) {
    ZUZ_INFO("[AVOP]ExternalCapture_FillCaptureFrame 直接返回，因为当前房间不是Entered状态:{}", int{m_VideoRoomState});
    ZUZ_FAULT();
    return false;
  }
  if (!m_pCore) return false;
  // Atomic because the counter is shared by all callers. It is raised before the test, so the
  // first line appears on the 150th call.
  static std::atomic<unsigned> s_fillFrameLogCounter = 0;
  if (++s_fillFrameLogCounter % kFillLogEvery == 0)
    ZUZ_LOG("CAVSdkOperator", "FillExternalCapture{}x{}", size.width(), size.height());
  return m_pCore->FillExternalCaptureFrame(i420, length, size);
}

bool CAVSdkOperator::ExternalCapture_IsEnable() const { return m_pCore && m_pCore->isEnableExternalCapture(); }

// True for five seconds after a disable: one at tick 100000 gives true up to 104999 and false from
// 105000.
bool CAVSdkOperator::ExternalCapture_IsJustDisable() const {
  return Util::Time::GetTickCount64() - m_externalCaptureDisableTick < kJustDisabledMs;
}

// Starts the camera fed by the application. The checks run first and the state fields are written
// last, so a refusal by the room leaves m_rgbDataCameraStarted false and a later call can try
// again.
bool CAVSdkOperator::CameraByRGBData_Start(QWidget* localView, SharingCameraType type) {
  ZUZ_ASSERT_MAIN_THREAD();
  if (!m_pCore) return false;
  if (!IsEntered()) {
    ZUZ_INFO("[AVOP]发起摄像头CameraByRGBData 直接返回，当前房间未进入");
    ZUZ_FAULT();
    return false;
  }
  if (m_pHost->GetRoomAuthMap() <= kShareRight) {
    ZUZ_FAULT();
    Toast("角色权限不足，无法发起分享(042-106.4)");
    return false;
  }
  CameraShareParam& camera = m_CameraShareState.m_Param;
  if (camera.m_cameraPreviewing) {
    Toast("正在预览摄像头，请先关闭预览(042-103.6)");
    return false;
  }
  m_pHost->StopPushVideoWhenNoAudioOrHasVideo();
  if (m_CameraShareState.isOpened()) {
    Toast("摄像头已经打开");
    ZUZ_FAULT();
    return false;
  }
  // A second start counts as success but keeps the widget and sharing type of the first.
  if (camera.m_rgbDataCameraStarted) {
    ZUZ_FAULT();
    return true;
  }
  m_pHost->GetQosFilterNN()->SetCameraSharingType(type);
  if (!ZUZ_CHECK(ExternalCapture_EnableCapture(true, ExternalShare_FedCamera))) return false;
  camera.m_cameraRenderWidget = localView;
  camera.m_rgbDataCameraStarted = true;
  camera.m_cameraSharingType = type;
  return true;
}

bool CAVSdkOperator::CameraByRGBData_Stop() {
  ZUZ_ASSERT_MAIN_THREAD();
  CameraShareParam& camera = m_CameraShareState.m_Param;
  // Only a camera started by CameraByRGBData_Start is stopped here, so external capture enabled
  // for the placeholder is left alone.
  if (!camera.m_rgbDataCameraStarted) {
    ZUZ_INFO("[AVOP]CameraByRGBData_Stop 直接返回，因为当前没有开启");
    ZUZ_FAULT();
    return false;
  }
  camera.m_rgbDataCameraStarted = false;
  camera.m_cameraRenderWidget = nullptr;
  ExternalCapture_EnableCapture(false, ExternalShare_FedCamera);
  return false;
}
