/*
 * Turns requests for video quality into encoder settings for the main stream and the sub stream.
 * Each request is stored before it is planned, so that a new bitrate scale or a new share size can
 * apply it again later. The plan reaches the SDK in two steps, first the basic parameters and
 * then, where allowed, an extended request with exact size, QP range and gop. Requests, conditions
 * and share size are all guarded by m_encodingMutex.
 */
#include "lite/application/WavoWarper/room/wavo_video_room.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/edudebug/trace.h"

using namespace mistra;

namespace {

constexpr int kDesktop = 0;

std::string ExtendedRequest(bool isSubStream, const EncoderPlan& plan) {
  // Braces are doubled because fmt treats single ones as placeholders.
  return fmt::format(
      R"({{"api":"setVideoEncodeParamEx","params" : {{"codecType":0,"streamType":{},"videoWidth":{},"videoHeight":{},)"
      R"("videoFps":{},"videoBitrate":{},"minQP":{},"maxQP":{},"gop":{}}}}})",
      int{isSubStream ? WavoVideoStreamTypeSub : WavoVideoStreamTypeBig}, plan.size.width(), plan.size.height(),
      plan.param.videoFps, plan.param.videoBitrate, plan.minQp, plan.maxQp, plan.gop);
}

}  // namespace

void CWavoVideoRoom::SetVideoStreamEncodeParam(bool isSubStream, ZuzEncodeVideoParam param, const QSize* size) {
  ZUZ_CHECK(param.fps >= 2 && param.fps <= 60);
  // Held through the SDK calls, so two threads cannot mix their settings. ReapplyEncodeRequests
  // and FollowShareSize call in with it already locked, so the mutex must let one thread lock it
  // repeatedly.
  const std::lock_guard lock(m_encodingMutex);
  (isSubStream ? m_subRequest : m_mainRequest) = param;
  std::optional<EncoderPlan> plan = PlanEncoder(param, m_conditions);
  if (!plan) return ZUZ_FAULT();

  const WavoVideoEncParam& basic = plan->param;
  if (isSubStream) {
    getWavoCloud()->setSubStreamEncoderParam(basic);
  } else {
    getWavoCloud()->setVideoEncoderParam(basic);
  }
  // The basic parameters already stand at this point. Returning here leaves out the extended
  // request and the change of the share's capture rate.
  if (m_leavesQpAndGop || BaseLib::Base::GetPlatformCategory() != kDesktop) {
    ZUZ_INFO("WAVO ZuzSetEncodeParam: role:{} biz:{} isSubStream:{} size:{} fps:{} br:{}  warring:No qp or gop",
             m_conditions.roleName, param.biz, isSubStream, basic.videoResolution, basic.videoFps, basic.videoBitrate);
    return;
  }

  if (isSubStream && m_subStreemDataSrc.GetCurState() != Sate_Stoped) {
    // A running share captures at the rate that its encoder was just given.
    const int previousFps = m_subStreemDataSrc.m_fps.exchange(basic.videoFps);
    ZUZ_INFO("WAVO substreem capture fps change: {} -> {}", previousFps, basic.videoFps);
  }
  // Only the extended request carries this size; the basic parameters keep the resolution of the
  // plan.
  if (size) plan->size = *size;
  getWavoCloud()->callExperimentalAPI(ExtendedRequest(isSubStream, *plan).c_str());
  ZUZ_INFO("WAVO ZuzSetEncodeParam: role:{} biz:{} isSubStream:{} size:size:{},{} fps:{} br:{}  qp:{}-{} gop:{}",
           m_conditions.roleName, param.biz, isSubStream, plan->size.width(), plan->size.height(), basic.videoFps,
           basic.videoBitrate, plan->minQp, plan->maxQp, plan->gop);
}

void CWavoVideoRoom::SetVideoStreamEncodeBitrateScale(float scale) {
  const std::lock_guard lock(m_encodingMutex);
  // A repeated scale returns early, which spares the encoder a needless reset.
  if (std::exchange(m_conditions.bitrateScale, scale) == scale) return;
  ZUZ_INFO("WAVO EncodeBitrateScale:{}", scale);
  ReapplyEncodeRequests();
}

void CWavoVideoRoom::ReapplyEncodeRequests() {
  const std::lock_guard lock(m_encodingMutex);
  if (m_subStreemDataSrc.GetCurState() != Sate_Stoped) {
    // A share keeps the shape of its pictures, rather than taking that of its level.
    const bool sized = !StreamTypeForScreenAndMediaShare && !m_shareFrameSize.isEmpty();
    SetVideoStreamEncodeParam(true, m_subRequest, sized ? &m_shareFrameSize : nullptr);
  }
  if (m_ZuzCameraState == Camera_Shareing) SetVideoStreamEncodeParam(false, m_mainRequest, nullptr);
}

// An empty size makes the next picture set the encoder again.
void CWavoVideoRoom::FollowShareSize(QSize size) {
  const std::lock_guard lock(m_encodingMutex);
  // The size is stored even when it is empty. After 1280x720 a second 1280x720 does nothing, but
  // with an empty size in between it differs again and sets the encoder.
  if (std::exchange(m_shareFrameSize, size) == size || size.isEmpty()) return;
  const bool isSubStream = !StreamTypeForScreenAndMediaShare;
  SetVideoStreamEncodeParam(isSubStream, isSubStream ? m_subRequest : m_mainRequest, &size);
}

void CWavoVideoRoom::SetRoleName(const char* name) {
  const std::lock_guard lock(m_encodingMutex);
  m_conditions.roleName = QString::fromUtf8(name);
}

EncoderConditions CWavoVideoRoom::Conditions() const {
  // Returns a copy made under the lock, so the caller sees one consistent set and holds no lock
  // while using it.
  const std::lock_guard lock(m_encodingMutex);
  return m_conditions;
}
