// Leaving the room, for good or to come back, and the leave that nobody asked for.

#include "lite/application/Brisa/interfaces/web_kit.h"
#include "lite/application/Brisa/module/core/VideoRoom/video_room_controller.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"

namespace {

namespace Base = BaseLib::Base;

// Leaves the room and runs the callbacks that wait for it. ExitRoom starts the leave according to
// the room state, and OnAVRoomExit completes it, called on the SDK's notice or by a timer when
// that notice is missing. A non-zero m_uExitStartTick marks a leave that is still awaited.
// m_bDestroyWin separates a closing class, which ends in NotifyExitCompeteEvent, from a leave
// after which the class goes on.
constexpr int kLeaveTimeoutMs = 5000;
constexpr int kLeaveTimeoutWithoutRoomMs = 200;
constexpr int kCompleteDirectlyMs = 100;

}  // namespace

// Returns false when no leave is started, which happens during an SDK entry of a class that stays
// open and for an unknown state. Once destroyWin has been passed as true, a later call with false
// does not take it back.
bool CVideoRoomCoreController::ExitRoom(bool destroyWin, std::function<void(int)> callback) {
  BaseLib::Debug::NotifyLogMaybeMany();
  m_uVideoRoomAccType = 0;
  if (destroyWin) m_bDestroyWin = true;
  // One timer serves the whole leave: further calls neither extend it nor start a second one.
  // Without a room object there is no SDK answer to wait for, hence the short limit.
  if (m_uExitStartTick == 0) {
    m_uExitStartTick = Util::Time::GetTickCount64();
    Base::PostDelayInMainThread(this, m_pGetVideoRoom_MaybeNull ? kLeaveTimeoutMs : kLeaveTimeoutWithoutRoomMs,
                                [this] { OnExitTimeout(); });
  }
  if (callback) m_vecExitCallBack.push_back(std::move(callback));

  const unsigned videoRoomId = GetVideoRoomID();
  switch (const auto state = m_AVOperator.GetVideoRoomState()) {
    case CAVSdkOperator::AVRoom_Exiting:
      AddEnterRoomOrExitRoomLogicErrorCount();
      ZUZ_WARN("[ExitRoom]{}ExitRoom直接返回 当前正在退出", videoRoomId);
      return true;
    case CAVSdkOperator::AVRoom_Exited:
      ZUZ_WARN("[ExitRoom]{}ExitRoom直接返回 当前已经退出", videoRoomId);
      // Completed a little later, so that the caller has its return value before the callback
      // runs.
      Base::PostDelayInMainThread(this, kCompleteDirectlyMs, [this, videoRoomId] {
        ZUZ_WARN("[ExitRoom]{}当前没进房 直接退房强制回调退房", videoRoomId);
        OnAVRoomExit(0, 0);
      });
      return true;
    case CAVSdkOperator::AVRoom_Entered:
      ZUZ_INFO("[ExitRoom]退出房间ExitRoom: {}", videoRoomId);
      m_AVOperator.PreExitRoom();
      if (m_pGetVideoRoom_MaybeNull) m_pGetVideoRoom_MaybeNull->ClearUpAndExitRoomAndDestoryContext();
      return true;
    case CAVSdkOperator::AVRoom_Entering:
      // A stored key shows that the authorisation was answered and the SDK entry is under way.
      // Breaking it off is allowed only for a closing class.
      if (!m_enterSignExtInfo.sdkInfo.privilegeMapEncrypt.empty() && !m_bDestroyWin) {
        ZUZ_ERROR("[ExitRoom]{}ExitRoom直接返回 当前正在进房!!!", videoRoomId);
        return false;
      }
      // A class that closes while the SDK enters leaves at once: the room may still report its entry, which is then
      // answered by a leave, and the callbacks need not wait for it.
      m_AVOperator.PreExitRoom();
      if (m_pGetVideoRoom_MaybeNull) m_pGetVideoRoom_MaybeNull->ClearUpAndExitRoomAndDestoryContext();
      Base::PostDelayInMainThread(this, kCompleteDirectlyMs, [this] {
        // The check prevents a second completion if the leave was finished during the delay.
        if (m_AVOperator.GetVideoRoomState() == CAVSdkOperator::AVRoom_Exiting) OnAVRoomExit(0, 0);
      });
      ZUZ_INFO("[ExitRoom]{}ExitRoom直接退房 当前还没调用sdk进房，拉取权限状态", videoRoomId);
      return true;
    default:
      ZUZ_FAULT();
      ZUZ_ERROR("[ExitRoom]{} ExitRoom直接返回 当前房间状态值{}不认识!!!", videoRoomId, int{state});
      return false;
  }
}

// OnAVRoomExit sets the tick to 0, so a timer that fires after a completed leave does nothing.
void CVideoRoomCoreController::OnExitTimeout() {
  if (m_uExitStartTick == 0) return;
  m_uExitStartTick = 0;
  if (m_pGetVideoRoom_MaybeNull) ZUZ_ERROR("[ExitRoom]{}退出房间等待回调超时，强制退房", GetVideoRoomID());
  if (m_bDestroyWin) {
    NotifyExitCompeteEvent();
  } else if (m_AVOperator.GetVideoRoomState() == CAVSdkOperator::AVRoom_Exiting) {
    OnAVRoomExit(0, 0);
  }
}

void CVideoRoomCoreController::OnAVRoomExit(unsigned long long code, long long message) {
  // The callbacks of this leave; a restart that the break starts below waits for its own leave.
  auto waiting = std::exchange(m_vecExitCallBack, {});
  m_uExitStartTick = 0;
  m_uSystemCpuUsage = 0;
  // Read before OnExitedRoom changes the state; it is what tells a leave that was asked for from a
  // lost connection.
  const auto previous = m_AVOperator.GetVideoRoomState();
  m_AVOperator.OnExitedRoom();
  ZUZ_TRACE(code ? ZUZ_LOG_ERROR : ZUZ_LOG_INFO, "[ExitRoom]退出房间回调: 返回码{} destoryWin:{} lastRoomState:{}",
            code, m_bDestroyWin, int{previous});
  // The number carries the address of a UTF-8 text, and 0 gives an empty string.
  const QString text = message ? QString::fromUtf8(reinterpret_cast<const char*>(message)) : QString();

  if (m_bDestroyWin) {
    NotifyExitCompeteEvent();
  } else if (!m_AVOperator.HasRoomStateToRestore()) {
    if (previous == CAVSdkOperator::AVRoom_Exiting) {
      ZUZ_INFO("[ExitRoom]完成回调: cod:{} state:{}", code, int{previous});
    } else {
      ZUZ_WARN("[ExitRoom]被踢下台或者掉线 错误码({}) 信息({})", code, text);
      // Puts the earlier state back, so that OnRoomConnectBreak starts from the state in which the
      // connection was lost.
      m_AVOperator.SetVideoRoomState(previous);
      OnRoomConnectBreak(static_cast<unsigned>(code), text);
    }
  }
  ZUZ_CHECK_AS(FaultCheck, waiting.size() <= 1, "m_vecExitCallBack.size() <= 1");
  // The callbacks get 0 whatever the code was: they learn that the leave is over, not how it went.
  for (const auto& callback : waiting) callback(0);
}

void CVideoRoomCoreController::CallExitCallbacks() {
  // Emptying the member first keeps the loop valid if a callback calls ExitRoom and queues a new
  // one.
  for (const auto& callback : std::exchange(m_vecExitCallBack, {})) callback(0);
}

void CVideoRoomCoreController::NotifyExitCompeteEvent() {
  // Posted, so the callbacks that OnAVRoomExit took out run before the page and the listeners hear
  // of the exit. CallExitCallbacks then serves those still queued, as after a timeout.
  Base::PostDelayInMainThread(this, 0, [this] {
    IUIZuzWebKitControllerBase::Evt_ZuzCallWebPageFunction page;
    page.strFunctionName = "ZuzClassRoomExitNotify";
    page.strCallParam = QString::number(GetTermID());
    if (auto* global = Zuz::Core::GetGoloableController();
        ZUZ_CHECK_AS(SafePointerCheck, global, "Zuz::Core::GetGoloableController()")) {
      global->FireEvent(page);
    }
    Evt_ExitRoom exited;
    FireEvent(exited);
    CallExitCallbacks();
  });
}
