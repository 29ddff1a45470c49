// Sharing a screen area or one window: the operation state with its time-outs and retries, the room's results, and
// the questions about the running share.

#include <ctime>

#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/module/core/VideoRoom/ZuzScreenCaptureDir/screen_capture.h"
#include "lite/application/Brisa/module/core/VideoRoom/video_room_controller.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/csc/error_tips.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/window_util.h"

namespace {

// Runs one share at a time through stopped, opening, opened and stopping. A start first gets a
// media file or another window's share out of the way, retrying itself until that has stopped,
// then starts the global capture object and passes it to the room. The room's answer arrives in
// OnScreenShareOperationCallback, which settles the state. Should no answer come, stamped checks
// posted by the start and the stop put the state back to stopped. The live record in
// m_ScreenShareState also serves the queries and the restore after a restart.
constexpr int kRetryStartMs = 100;
constexpr int kRetryStopWhileOpeningMs = 500;
constexpr int kSecondStopMs = 2000;
constexpr int kStartTimeoutMs = 15000;
constexpr int kStopTimeoutMs = 25000;
constexpr int kBusy = 1002;

unsigned NowSeconds() { return static_cast<unsigned>(std::time(nullptr)); }

// Kinds captured from the window alone. A window shared with another flag is captured from the
// screen.
bool IsWindowKind(IZuzVideoRoom::ScreenShareFlag flag) {
  return flag == IZuzVideoRoom::WindowShareFlag_WindowOnly || flag == IZuzVideoRoom::WindowShareFlag_WindowComposited;
}

}  // namespace

// One capture object for the whole process. The first operator creates it and later ones reuse it,
// so an operator must withdraw its error callback when it goes.
CZuzScreenCapture* g_winScreenCapture = nullptr;

void CAVSdkOperator::CreateScreenCaptureOnce() {
  if (!g_winScreenCapture) g_winScreenCapture = new CZuzScreenCapture;
}

bool CAVSdkOperator::StartWindowShareOrScreenShare(CZuzHwnd window, IZuzVideoRoom::ScreenShareFlag flag,
                                                   const QRect* area, const QMargins& margins,
                                                   IZuzVideoRoom::ScreenCaptureExtParam* param) {
  if (!IsEntered()) {
    ZUZ_WARN("[AVOP]发起窗口分享 直接返回，因为当前房间不是Entered状态:{}", static_cast<unsigned>(window.handle));
    ZUZ_FAULT();
    return false;
  }
  if (!ZUZ_CHECK_AS(RequireCheck, window.handle || area, "(hWnd || pScreenShare)")) return false;
  if (m_pHost->GetRoomAuthMap() < IVideoRoomCoreController::kAuthFull) {
    ZUZ_ASSERT(false);
    Toast(Zuz::CSC::GetErrorTip("角色权限不足，无法发起分享(042-106.4)"));
    return false;
  }
  if (!m_pCore) return false;

  // Kept in the live record too: the save of a restart copies it over the saved one.
  const IZuzVideoRoom::ScreenCaptureExtParam ext = param ? *param : IZuzVideoRoom::ScreenCaptureExtParam{};
  m_SavedScreenShareState.m_Param.m_screenCaptureExtParam = ext;
  m_SavedScreenShareState.m_Param.m_screenMargins = margins;
  m_ScreenShareState.m_Param.m_screenCaptureExtParam = ext;
  m_ScreenShareState.m_Param.m_screenMargins = margins;

  // The corners are inclusive. An area from (0,0) to (1919,1079) with margins of 10 becomes
  // (10,10) to (1909,1069), which is 1900 by 1060. A window share begins from an empty rectangle.
  QRect rect = area ? *area : QRect(QPoint(0, 0), QPoint(-1, -1));
  rect.setCoords(rect.left() + margins.left(), rect.top() + margins.top(), rect.right() - margins.right(),
                 rect.bottom() - margins.bottom());

  // The area is copied because the caller's pointer need not live until the retry runs.
  const std::optional<QRect> retryArea = area ? std::optional<QRect>(*area) : std::nullopt;
  // Runs the whole start again after 100 ms, with all its checks, and so repeats for as long as
  // the obstacle remains.
  const auto retry = [this, window, flag, retryArea, margins](const char* reason) {
    Post(kRetryStartMs, [this, window, flag, retryArea, margins, reason] {
      ZUZ_INFO("{}", reason);
      IZuzVideoRoom::ScreenCaptureExtParam saved = m_SavedScreenShareState.m_Param.m_screenCaptureExtParam;
      StartWindowShareOrScreenShare(window, flag, retryArea ? &*retryArea : nullptr, margins, &saved);
    });
  };
  // A media file and a screen share do not run together. An opened file is asked to stop; one that
  // is opening or stopping is only waited for.
  if (m_MediaFileState.State() != Operator_Stoped) {
    if (m_MediaFileState.isOpened()) PauseMediaShare();
    retry("[AVOP] retry share screen for media file not stop");
    return true;
  }
  ScreenAndWndShareParam& share = m_ScreenShareState.m_Param;
  // The same window passes even while its share runs, and so does a new area over an old one, as
  // both have a null window. Such a share is replaced in place without a stop.
  if (m_ScreenShareState.State() != Operator_Stoped && !(window == share.m_hWndShare)) {
    if (m_ScreenShareState.isOpened()) PauseWindowShareOrScreenShare();
    retry("[AVOP] retry share screen for share screen not stop");
    return true;
  }

  if (window.handle) {
    m_pHost->SetShareTypeBit(IVideoRoomCoreController::ST_WINDOW, true);
  } else if (!area) {
    Toast(QObject::tr("屏幕分享参数不合法"));
    ZUZ_ASSERT(false);
    return false;
  } else {
    m_pHost->SetShareTypeBit(IVideoRoomCoreController::ST_SCREEN, true);
    ZUZ_INFO("[AVOP]发起屏幕分享:{},{},{},{}  flag:{}", area->left(), area->top(), area->right(), area->bottom(),
             static_cast<int>(flag));
  }
  share.m_screenShareFlag = flag;
  share.m_hWndShare = window;
  share.m_screenRect = rect;
  m_nVideoFrameCount = 0;

  if (ZUZ_CHECK_AS(FaultCheck, g_winScreenCapture, "g_winScreenCapture")) {
    g_winScreenCapture->StartScreenCaputre(window, rect, flag, param);
    // The room's capture thread tells it; the share stops on the main thread, then the user is told why.
    g_winScreenCapture->SetCaptureErrorCallback(this, [this](QString text) {
      Post(0, [this, text] {
        PauseWindowShareOrScreenShare();
        Toast(text);
      });
    });
  }
  NotifyAVOperatorIsBusy(true, "StartShareScreen");
  const int code = m_pCore->Share_StartShareScreen_1(g_winScreenCapture);
  // kAlreadyInState is a success here: it is the answer to expect when a running share is
  // replaced.
  if (code == 0 || code == kAlreadyInState) {
    // The stamp ties the check to this start. If one start is stamped 100 and the next 105, the
    // check at 115 finds 105 and leaves; the one at 120 acts. Starts within the same second share
    // a stamp, so the window and the rectangle are compared too.
    const unsigned stamp = NowSeconds();
    m_ScreenShareState.m_StartTimeoutStamp = stamp;
    Post(kStartTimeoutMs, [this, stamp, window, rect] {
      if (m_ScreenShareState.m_StartTimeoutStamp != stamp) return;
      const ScreenAndWndShareParam& now = m_ScreenShareState.m_Param;
      if (m_ScreenShareState.State() == Operator_Opening && now.m_hWndShare == window && now.m_screenRect == rect) {
        ZUZ_WARN("[AVOP]屏幕分享操作超时，恢复到stop状态");
        m_ScreenShareState.SetState(Operator_Stoped);
      }
      m_ScreenShareState.m_StartTimeoutStamp = 0;
    });
    // A share replaced in place stays opened, so that the queries about it go on answering.
    if (m_ScreenShareState.State() != Operator_Opened) m_ScreenShareState.SetState(Operator_Opening);
    m_pHost->StopPushVideoWhenNoAudioOrHasVideo();
    return true;
  }
  if (code == kBusy) {
    ZUZ_ASSERT(false);
    Toast(QObject::tr("任务忙，请稍后发起屏幕分享"));
  } else {
    Toast(QString("发起分享失败,错误码:%1,请重新发起分享。").arg(code));
  }
  return false;
}

bool CAVSdkOperator::StartScreenShareAgain(const ScreenAndWndShareParam& share) {
  // The record's rectangle has its margins taken off; the start takes them off again.
  const QRect area = share.m_screenRect.marginsAdded(share.m_screenMargins);
  // The start takes a changeable pointer and rewrites the stored records, so it is given a copy.
  IZuzVideoRoom::ScreenCaptureExtParam ext = share.m_screenCaptureExtParam;
  return StartWindowShareOrScreenShare(share.m_hWndShare, share.m_screenShareFlag,
                                       share.m_hWndShare.handle ? nullptr : &area, share.m_screenMargins, &ext);
}

// True when the share is already stopping or stopped, or when the room took the request. False
// without a room, on the room's error, and while the share is still opening, when a retry is
// posted instead.
bool CAVSdkOperator::PauseWindowShareOrScreenShare() {
  if (!m_pCore) return false;
  switch (m_ScreenShareState.State()) {
    case Operator_Stoped:
    case Operator_Stoping:
      ZUZ_ASSERT(false);
      return true;
    case Operator_Opening:
      ZUZ_ASSERT(false);
      // The stop has to wait for the opening to settle, and the retry posts itself again until
      // then. The start's time-out of 15 seconds bounds the wait when the room never answers.
      Post(kRetryStopWhileOpeningMs, [this] {
        ZUZ_INFO("[AVOP] retry stop screen share for state is opening");
        ZUZ_ASSERT(m_ScreenShareState.State() != Operator_Opening);
        PauseWindowShareOrScreenShare();
      });
      return false;
    case Operator_Opened:
      break;
  }
  ZUZ_INFO("[AVOP] 停止屏幕/窗口分享");
  if (isHoldAllShareVideoFrame()) HoldAllShareVideoFrame(false, false);
  NotifyAVOperatorIsBusy(true, "StopScreenCapture");
  if (ZUZ_CHECK_AS(FaultCheck, g_winScreenCapture, "g_winScreenCapture")) g_winScreenCapture->StopScreenCapture();
  // Set before the room is asked, because the callback expects a stopping or stopped share when
  // the result comes.
  m_ScreenShareState.SetState(Operator_Stoping);
  const int code = m_pCore->Share_StopShareScreen_1();
  // The room has nothing to stop, so the state is settled here without waiting for a result.
  if (code == kAlreadyInState) {
    m_ScreenShareState.SetState(Operator_Stoped);
    return true;
  }
  if (code != 0) return false;
  const unsigned stamp = NowSeconds();
  m_ScreenShareState.m_StopTimeoutStamp = stamp;
  // Allows 25 seconds, which leaves room for the repeated stops that a failed result posts every 2
  // seconds or so. A newer stop changes the stamp and makes this check void.
  Post(kStopTimeoutMs, [this, stamp] {
    if (m_ScreenShareState.m_StopTimeoutStamp != stamp) return;
    if (m_ScreenShareState.State() == Operator_Stoping) {
      ZUZ_WARN("[AVOP]关闭屏幕分享操作超时，恢复到stop状态");
      m_ScreenShareState.SetState(Operator_Stoped);
    }
    m_ScreenShareState.m_StopTimeoutStamp = 0;
  });
  return true;
}

// A successful result completes the change and a failed opening returns to stopped. A failed stop
// keeps the state at stopping and asks again; if the share is no longer stopping by then, it
// counts as opened.
void CAVSdkOperator::OnScreenShareOperationCallback(quint64 result, qint64 open) {
  if (!ZUZ_CHECK_AS(RequireCheck, m_pCore, "m_pCore")) return;
  const bool opening = open == 1;
  const bool ok = result == 0;
  if (ok) {
    ZUZ_INFO("[AVOP]{}屏幕分享 操作结果:{}", opening ? "打开" : "停止", result);
  } else {
    ZUZ_ERROR("[AVOP]{}屏幕分享 操作结果:{}", opening ? "打开" : "停止", result);
    Toast(QObject::tr("ScreenShareFail"));
  }
  if (opening) {
    // The check only reports. The state follows the room's result even when the time-out has
    // already set it to stopped.
    ZUZ_CHECK_AS(AssertCheck, m_ScreenShareState.isOpenedOrOpening(), "m_ScreenShareState.isOpenedOrOpening()");
    m_ScreenShareState.SetState(ok ? Operator_Opened : Operator_Stoped);
  } else if (!ok && m_ScreenShareState.State() == Operator_Stoping) {
    Post(kSecondStopMs, [this] {
      // The time-out or another result may have settled the share during the 2 seconds, and then
      // nothing is left to stop.
      if (m_ScreenShareState.State() != Operator_Stoping || !m_pCore) return;
      NotifyAVOperatorIsBusy(true, "StopShareScreen");
      const int code = m_pCore->Share_StopShareScreen_1();
      if (code == kAlreadyInState) m_ScreenShareState.SetState(Operator_Stoped);
      ZUZ_ERROR("[AVOP]屏幕分享 关闭失败，再关一次:{}", code);
    });
  } else {
    ZUZ_CHECK_AS(AssertCheck, m_ScreenShareState.isStopedOrStoping(), "m_ScreenShareState.isStopedOrStoping()");
    m_ScreenShareState.SetState(ok ? Operator_Stoped : Operator_Opened);
  }
  IVideoRoomCoreController::Evt_AVStateChange state;
  state.uin = Zuz::Core::GetSelfTinyID();
  state.state = opening && ok ? Zuz::EVENT_ID_HAS_SCREEN_VIDEO : Zuz::EVENT_ID_NO_SCREEN_VIDEO;
  state.shareTypes = m_pHost->GetAllShareType();
  Fire(state);
}

// Either pointer may be null. Nothing is written when the answer is false, which includes a share
// that is still opening.
bool CAVSdkOperator::GetCurrentScreenOrWndShareingRect(QRect* rect, IZuzVideoRoom::ScreenShareFlag* flag) const {
  if (!m_ScreenShareState.isOpened()) return false;
  const ScreenAndWndShareParam& share = m_ScreenShareState.m_Param;
  if (flag) *flag = share.m_screenShareFlag;
  if (rect)
    *rect =
        share.m_hWndShare.handle ? BaseLib::PlatformUtil::GetWindowRect(share.m_hWndShare, false) : share.m_screenRect;
  return true;
}

// Unlike the rectangle query, this one also answers for a share that is still opening. An area
// share gives a null window with forceScreen set to true.
CZuzHwnd CAVSdkOperator::GetCurrentShareingHWnd(bool* forceScreen) const {
  if (!m_ScreenShareState.isOpenedOrOpening()) {
    if (forceScreen) {
      ZUZ_CHECK_AS(AssertCheck, false, "bFoceUseScreenShare == nullptr");
      *forceScreen = false;
    }
    return {};
  }
  const ScreenAndWndShareParam& share = m_ScreenShareState.m_Param;
  if (!forceScreen) return share.m_hWndShare;
  if (IsWindowKind(share.m_screenShareFlag)) {
    ZUZ_CHECK_AS(FaultCheck, share.m_hWndShare.handle, "m_ScreenShareState.m_Param.m_hWndShare");
    *forceScreen = false;
  } else {
    *forceScreen = true;
  }
  return share.m_hWndShare;
}

int CAVSdkOperator::GetScreenCaptureCaptyModeIDForDebug() const {
  return g_winScreenCapture ? g_winScreenCapture->GetCurrentScreenCapMode() : 0;
}

void CAVSdkOperator::BindScreenShareVideoPreviewRenderFrame(QWidget* widget) {
  // Remembered in the live record, so that a save before a restart carries the widget along and
  // RestoreNextDevice can bind it again.
  m_ScreenShareState.m_Param.m_screenPreviewWidget = widget;
  m_screenSharePreviewRender.SetFrame(widget, true, m_pHost, 0, 0);
  if (ZUZ_CHECK_AS(SafePointerCheck, m_pCore, "m_pCore"))
    m_pCore->BindScreenLocalPreviewRender(&m_screenSharePreviewRender);
}

IZuzVideoRoom::WindowThumbs CAVSdkOperator::GetAllWindowsWithThumb(QSize thumbnailSize) {
  return m_pCore ? m_pCore->GetAllWindowsThumb(thumbnailSize) : IZuzVideoRoom::WindowThumbs{};
}
