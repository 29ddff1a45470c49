// The room's statistics every three seconds, and the SDK's log lines.

#include "lite/application/Brisa/module/core/VideoRoom/video_room_controller.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/util/ui_service.h"

namespace {

// The SDK's levels above this are its verbose ones.
constexpr int kLevelOfInterest = 3;
constexpr int kEncoderStartsIn4s = 20;
constexpr int kTcpToastDelayMs = 2000;

}  // namespace

void CVideoRoomCoreController::NotifySDKStateInfo() {
  if (!m_pGetVideoRoom_MaybeNull || m_AVOperator.GetVideoRoomState() != CAVSdkOperator::AVRoom_Entered) return;
  ZuzRoomStatParam statistics;
  Evt_RoomStateInfo event;
  event.text = m_pGetVideoRoom_MaybeNull->Util_GetRoomStatParam(&statistics);
  event.statistics = &statistics;
  m_uSystemCpuUsage = statistics.systemCpu;
  FireEventQuietly(event);
}

void CVideoRoomCoreController::OnPellixLog(QString line) { ZUZ_TRACE(ZUZ_LOG_VERBOSE, "[RoomLog]{}", line); }

// The SDK's logging thread.
void CVideoRoomCoreController::OnRealPellixLog(QString line, int level) {
  if (level > kLevelOfInterest) return BaseLib::Debug::TraceToErrorCollectorRaw(ZUZ_LOG_SDK | ZUZ_LOG_WARNING, line);
  if (line.startsWith("Init video encoder")) {
    BaseLib::Debug::AssertCallFrequencyLimitIn4Second("init code频率太高", kEncoderStartsIn4s);
  } else if (!(m_bMainStreamIdMatched && m_bSubStreamIdMatched) &&
             line.contains("Network: Signal: {cmd:RequestEnterRoom")) {
    const std::lock_guard lock(m_streamIdMutex);
    const auto matches = [&line](const std::string& id) {
      return id.empty() || line.contains(QString::fromStdString(id));
    };
    if (matches(m_streamIdAux)) m_bSubStreamIdMatched = true;
    if (matches(m_streamIdMain)) m_bMainStreamIdMatched = true;
    ZUZ_CHECK_AS(FaultCheck, m_bSubStreamIdMatched || m_bMainStreamIdMatched,
                 "m_SelfDiagnostic.m_isSubStreamIDMatched || m_SelfDiagnostic.m_isMainStreamIDMatched");
    if (line.contains("protocol:TCP")) {
      BaseLib::Base::PostDelayInMainThread(this, kTcpToastDelayMs,
                                           [] { BaseLib::UIUtil::BaseShowToast("正在尝试TCP通道连接音视频服务器"); });
    }
  }
  BaseLib::Debug::TraceToErrorCollectorRaw(ZUZ_LOG_SDK, line);
}
