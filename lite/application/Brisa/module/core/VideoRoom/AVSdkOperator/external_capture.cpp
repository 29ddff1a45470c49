// Pictures from the application in place of the camera's: the placeholder of a user who only speaks.

#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/module/core/VideoRoom/video_room_controller.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"

namespace {

constexpr unsigned kFillLogEvery = 150;

}  // namespace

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
    m_externalCaptureDisableTick = Util::Time::GetTickCount64();
  }
  ZUZ_WARN("[AVOP]ExternalCapture_EnableCapture enable:{}, type{}", enable, int{type});
  if (enable && type == ExternalShare_Placeholder) {
    // A still picture: the lowest level and two frames a second are enough.
    IZuzVideoRoom::ZuzEncodeVideoParam param;
    param.level = m_pHost->IsForTeacherOrMgr() ? 3 : 1;
    param.fps = 2;
    m_pCore->SetVideoStreamEncodeParam(false, param, nullptr);
  }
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
  static std::atomic<unsigned> s_fillFrameLogCounter = 0;
  if (++s_fillFrameLogCounter % kFillLogEvery == 0)
    ZUZ_LOG("CAVSdkOperator", "FillExternalCapture{}x{}", size.width(), size.height());
  return m_pCore->FillExternalCaptureFrame(i420, length, size);
}

bool CAVSdkOperator::ExternalCapture_IsEnable() const { return m_pCore && m_pCore->isEnableExternalCapture(); }
