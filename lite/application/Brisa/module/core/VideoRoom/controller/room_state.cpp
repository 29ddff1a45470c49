// The room's statistics every three seconds, and the SDK's log lines.

#include "lite/application/Brisa/module/core/VideoRoom/video_room_controller.h"
#include "lite/framework/edubase/edudebug/debug.h"

void CVideoRoomCoreController::NotifySDKStateInfo() {
  if (!m_pGetVideoRoom_MaybeNull || m_AVOperator.GetVideoRoomState() != CAVSdkOperator::AVRoom_Entered) return;
  ZuzRoomStatParam statistics;
  Evt_RoomStateInfo event;
  event.text = m_pGetVideoRoom_MaybeNull->Util_GetRoomStatParam(&statistics);
  event.statistics = &statistics;
  m_uSystemCpuUsage = statistics.systemCpu;
  FireEventQuietly(event);
}

void CVideoRoomCoreController::OnPellixLog(QString line) { ZUZ_LOG("AVSDK", "{}", line); }

void CVideoRoomCoreController::OnRealPellixLog(QString line, int level) {
  // The SDK's logging thread: the line goes to the log as it is, without waiting for the main thread.
  ZUZ_LOG("AVSDK", "[{}] {}", level, line);
}
