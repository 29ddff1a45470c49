// The system's sound shared into the room, and music files played into it.

#include <QFileInfo>

#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/module/core/VideoRoom/video_room_controller.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/util/ui_service.h"

namespace {

// Sharing the system's sound reaches every viewer, so it needs the full right to publish.
constexpr qint64 kShareRight = 254;
// Main thread only.
int g_musicIdCount = 0;

}  // namespace

// A result of 0 does not mean that the sound is shared yet. The core may still be opening it, the
// right to publish may still be on request, or the state was not a stopped one and nothing was
// done.
int CAVSdkOperator::StartAccompany(const QString& source, const QString& extra) {
  // Kept before the checks, so a refused start also replaces the remembered source.
  m_strAccompanyParam = source;
  if (!RequireEntered("开启伴音")) return kRefused;
  if (!m_pCore) return kRefused;
  if (m_bLoopbackEnable) {
    BaseLib::UIUtil::BaseShowMsgBoxAsync(m_pHost->GetContextMainWndObj(),
                                         "侦听开启时无法分享系统声音，请在系统设置中关闭侦听再试。", "提示", "确认", {},
                                         {}, 1800000);
    return kRefused;
  }
  if (!ZUZ_ASSERT(m_AccompanyState.isStopedOrStoping())) return 0;
  // The limit itself is not enough: 254 still asks for the right, 255 goes on. After a grant the
  // whole method runs again, because the room, the loopback and the state may have changed during
  // the wait.
  if (m_pHost->GetRoomAuthMap() <= kShareRight) {
    RequestUpStreamAuth([this, source, extra](int code) {
      if (code == 0) return void(StartAccompany(source, extra));
      Toast("请求上行权限失败，请稍后重试");
    });
    return 0;
  }
  ZUZ_INFO("[AVOP]开启伴音");
  const int result = m_pCore->Audio_StartAccompany(source, extra);
  // After 0 the operation is still running, and OnAccompanyOperationCallback settles it.
  // kAlreadyInState goes straight to Operator_Opened. Another code leaves the state as it was.
  if (result == 0 || result == kAlreadyInState) {
    m_AccompanyState.SetState(result == 0 ? Operator_Opening : Operator_Opened);
  } else {
    Toast(QString("开启伴音失败, code:%1").arg(result));
  }
  return result;
}

int CAVSdkOperator::StopAccompany() {
  if (!m_pCore) return kRefused;
  if (!RequireEntered("关闭伴音")) return kRefused;
  if (!ZUZ_ASSERT(m_AccompanyState.isOpenedOrOpening())) return 0;
  ZUZ_LOG("CAVSdkOperator", "StopAccompany");
  ZUZ_INFO("[AVOP]关闭伴音");
  const int result = m_pCore->Audio_StopAccompany();
  if (result != 0 && result != kAlreadyInState) {
    Toast(QString("关闭伴音失败,code:%1").arg(result));
  } else {
    // After 0 the state waits in Operator_Stoping for the callback; kAlreadyInState needs no wait.
    m_AccompanyState.SetState(result == 0 ? Operator_Stoping : Operator_Stoped);
  }
  return result;
}

// Settles the state that StartAccompany or StopAccompany left pending. `open` tells which of the
// two has finished, and it decides the new state only when the result is 0.
void CAVSdkOperator::OnAccompanyOperationCallback(quint64 result, qint64 open) {
  if (result != 0) {
    Toast(QString("分享系统伴音失败, code:%1").arg(static_cast<int>(result)));
    // A failure returns to where the operation began: a failed stop counts as open again, a failed
    // start as stopped.
    m_AccompanyState.SetState(m_AccompanyState.State() == Operator_Stoping ? Operator_Opened : Operator_Stoped);
  } else if (open) {
    ZUZ_CHECK_AS(AssertCheck, m_AccompanyState.State() == Operator_Opening,
                 "m_AccompanyState.State() == Operator_Opening");
    m_AccompanyState.SetState(Operator_Opened);
    Toast(BaseLib::Base::GetPlatformType() == ZUZ_PLATFORM_MAC
              ? "系统混音已打开，如遇本机扬声器无声音，请尝试解除系统静音"
              : "系统混音已打开");
  } else {
    ZUZ_CHECK_AS(AssertCheck, m_AccompanyState.State() == Operator_Stoping,
                 "m_AccompanyState.State() == Operator_Stoping");
    m_AccompanyState.SetState(Operator_Stoped);
    Toast("系统混音已关闭");
  }
  ZUZ_TRACE(result ? ZUZ_LOG_ERROR : ZUZ_LOG_INFO, "[AVOP]{}系统伴音操作: 返回码{}", open ? "打开" : "关闭",
            static_cast<int>(result));
}

bool CAVSdkOperator::Audio_StartPlayMusic(const QString& path) {
  if (!m_pCore) return false;
  if (!ZUZ_CHECK(QFileInfo(path).isFile())) return false;
  const auto known = m_mapMusicID.find(path);
  // A path keeps its number for later plays, since stopping leaves its entry in the map. The first
  // file gets 1, the next new one 2.
  const int id = known != m_mapMusicID.end() ? known->second : ++g_musicIdCount;
  if (!m_pCore->Audio_StartPlayMusic(id, path)) return false;
  // Stored only after the core has accepted the start, so the map holds no path that never
  // started.
  m_mapMusicID[path] = id;
  return true;
}

bool CAVSdkOperator::Audio_StopPlayMusic(const QString& path) {
  const auto known = m_mapMusicID.find(path);
  if (!m_pCore || known == m_mapMusicID.end()) return false;
  return m_pCore->Audio_StopPlayMusic(known->second);
}

// Gives -1 without a core or for a path that was never started here.
int CAVSdkOperator::Audio_GetMusicCurrentPosInMS(const QString& path) {
  const auto known = m_mapMusicID.find(path);
  if (!m_pCore || known == m_mapMusicID.end()) return -1;
  return static_cast<int>(m_pCore->Audio_GetMusicCurrentPosInMS(known->second));
}

// With no core or no such file the callback runs with -1 at once, before this method returns.
// Otherwise the duration is read on a sub-thread and the callback runs later on the main thread.
// The path needs no earlier Audio_StartPlayMusic.
void CAVSdkOperator::Audio_GetMusicDurationInMS(const QString& path, CZuzFunction<void(int)> callback) {
  if (!m_pCore || !QFileInfo(path).isFile()) {
    ZUZ_FAULT();
    return callback(-1);
  }
  // The video room lives for the process, so the worker may keep its address.
  BaseLib::Base::PostDelayInSubThread(this, 0, [this, room = m_pCore, path, callback] {
    const int duration = static_cast<int>(room->Audio_GetMusicDurationInMS(path));
    BaseLib::Base::PostDelayInMainThread(this, 0, [callback, duration] { callback(duration); });
  });
}
