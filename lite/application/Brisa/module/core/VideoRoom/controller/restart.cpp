// A broken connection: the room is left and entered again with the devices as they were, or the class ends.

#include <QWidget>

#include "lite/application/Brisa/module/core/VideoRoom/video_room_controller.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/report/quality_report.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/util/ui_service.h"

namespace {

constexpr quint64 kLongestRestartedClassS = 14400;
constexpr quint64 kLongestRestartedTeacherClassS = 86399;
constexpr int kReenterDelayMs = 200;
constexpr unsigned kBoxTimeoutMs = 1800000;

void SampleConnection(const char* command) {
  namespace Quality = Zuz::Report::Quality;
  Quality::AddNetWorkStatuSampleForClientWeb({.module = Quality::QualityModule::LiveBroadcast,
                                              .time = Quality::kReportBatched,
                                              .level = Quality::kLevelNormal,
                                              .state = Quality::kStateSuccess,
                                              .cmd = command});
}

}  // namespace

void CVideoRoomCoreController::OnWavoConnectionStateChange(WavoConnectionState state) {
  switch (state) {
    case ConnectionState_None:
      m_nShareExtDataCount = 0;
      m_nCameraExtDataCount = 0;
      BaseLib::UIUtil::BaseShowToast("音视频服务器连接断开");
      return SampleConnection("RT_WAVO_CONNECT_LOST");
    case ConnectionState_TryingConnecting:
      return ZUZ_WARN("尝试重新连接音视频服务器");
    case ConnectionState_Connected:
      BaseLib::UIUtil::BaseShowToast("音视频服务器连接恢复");
      return SampleConnection("RT_WAVO_CONNECT_CONNECTED");
  }
}

void CVideoRoomCoreController::OnPreRoomConnectBreakup() {
  BaseLib::Base::PostDelayInMainThread(this, 0, [this] { OnRoomConnectBreak(1, "网络不稳定，尝试重连"); });
}

void CVideoRoomCoreController::OnRoomConnectBreak(unsigned code, const QString& tips) {
  ZUZ_LOG("CT", "Room Break:code:{}  tips:{}", code, tips);
  const quint64 stayed = GetTimeStayInRoom();
  const bool restart =
      stayed < kLongestRestartedClassS || (IsForTeacherOrMgr() && stayed <= kLongestRestartedTeacherClassS);
  if (restart) {
    TryRestartVideoRoomSilently(tips);
  } else {
    Zuz::Core::EndClassRoom(static_cast<int>(GetContextID()));
    BaseLib::UIUtil::BaseShowMsgBoxAsync(nullptr, "网络异常，房间已经断开！" + tips, tr("提示"), tr("确认"), {}, {},
                                         kBoxTimeoutMs);
  }
  Zuz::DataReport::CReport report("RoomConnBreakInternal");
  report.m_monitorId = Zuz::DataReport::kMonitorRoomConnBreak;
  report.Val(1, code).Val(2, m_uAccLoss).Val(3, m_uStateReportCount).Val(4, restart ? 0 : 1).Str(1, tips).Submit(this);
}

void CVideoRoomCoreController::TryRestartVideoRoomSilently(QString tips) {
  if (m_bDestroyWin) return ZUZ_FAULT();
  const QString reason = tips.isEmpty() ? "网络断开，正在重连" : tips;
  const bool held = HoldAndExitRoom(reason, [this](int) {
    BaseLib::Base::PostDelayInMainThread(this, kReenterDelayMs, [this] {
      EnterRoom(m_pGetVideoRoom_MaybeNull ? kEnterToPublish : kEnterNormally, ExitRoom_CallbakcNull);
    });
  });
  if (!held) return ZUZ_FAULT();
  BaseLib::UIUtil::BaseShowToast(tips.isEmpty() ? "音视频服务器连接断开，正在尝试自动重连！" : tips);
}

bool CVideoRoomCoreController::HoldAndExitRoom(QString reason, std::function<void(int)> onExited) {
  const auto state = m_AVOperator.GetVideoRoomState();
  ZUZ_TRACE(state == CAVSdkOperator::AVRoom_Entered ? ZUZ_LOG_INFO : ZUZ_LOG_ERROR,
            "[AVOP] HoldAndExitRoom {} curRoomState:{}", GetVideoRoomID(), int{state});
  if (state != CAVSdkOperator::AVRoom_Entered) {
    ZUZ_FAULT();
    return false;
  }
  if (auto* window = qobject_cast<QWidget*>(GetContextMainWndObj()); ZUZ_ASSERT(window)) window->setEnabled(false);
  if (IsForTeacherOrMgr()) {
    m_AVOperator.SaveAVStatesAndRestoreWhenNextEnterRoom(reason);
    StopAllShare();
  } else {
    StopAllShare();
    m_AVOperator.SaveAVStatesAndRestoreWhenNextEnterRoom(reason);
  }
  return ExitRoom(false, std::move(onExited));
}

bool CVideoRoomCoreController::ResumeAndEnterRoom() {
  ZUZ_CHECK_AS(FaultCheck, m_AVOperator.HasRoomStateToRestore(), "m_AVOperator.m_HaveRoomStateNeedToRestore");
  const auto state = m_AVOperator.GetVideoRoomState();
  ZUZ_TRACE(state == CAVSdkOperator::AVRoom_Exited ? ZUZ_LOG_INFO : ZUZ_LOG_ERROR,
            "[AVOP] ResumeAndEnterRoom:{}, curRoomState:{}", GetVideoRoomID(), int{state});
  if (state != CAVSdkOperator::AVRoom_Exited) {
    ZUZ_FAULT();
    return false;
  }
  EnterRoom(m_pGetVideoRoom_MaybeNull ? kEnterToPublish : kEnterNormally, ExitRoom_CallbakcNull);
  return true;
}
