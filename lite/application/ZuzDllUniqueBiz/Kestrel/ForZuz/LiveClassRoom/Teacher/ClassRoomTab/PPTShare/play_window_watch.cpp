// The watch over a presentation program's play window, every 800 ms while a courseware is shown: a replaced window
// restarts the share, one fallen behind its host is brought back, and one that keeps falling behind is closed.

#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/Brisa/util/ui/widgets/scaling.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/PPTShare/ppt_share_tab_controller.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/log.h"
#include "lite/framework/edubase/edudebug/trace.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"
#include "lite/framework/edubase/platform/window_util.h"
#include "lite/framework/edubase/platform/windows_only.h"

namespace {

using Controller = CUIClassRoomPPTShareTabPageControllerForZuz;
namespace Win = BaseLib::PlatformUtil;

constexpr int kRestartShareDelayMs = 10;
// Two repairs at most this far apart count as one run. At one look every 800 ms, repairs 800, 1600
// or 2400 ms apart do, and repairs 3200 ms apart do not.
constexpr uint32_t kQuickRepairMs = 2999;
constexpr uint32_t kRepairsBeforeClose = 10;
constexpr int64_t kTopmostStyleBit = 8;
constexpr unsigned kUnresponsiveMonitorId = 2809120;
const Win::SetWinPosFlags kRaiseFlags =
    Win::SetWinPosRawEnum::kNoSize | Win::SetWinPosRawEnum::kNoZOrder | Win::SetWinPosRawEnum::kNoActivate;

void SetTopmostBit(CZuzHwnd window) {
  using Field = Win::GetWindowLongFieldRawEnum;
  // The bit is ORed into the style just read, so the window's other extended styles survive.
  Win::SetWindowLongW(window, Field::kExtendedStyle,
                      Win::GetWindowLongW(window, Field::kExtendedStyle) | kTopmostStyleBit);
}

}  // namespace

void Controller::CheckPPTPlayWndStateAndFixIt() {
  if (!ZUZ_CHECK_AS(AssertCheck, m_PPTOperator, "m_PPTOperator")) return;
  const CZuzHwnd play{static_cast<uintptr_t>(m_PPTOperator->GetPPTPlayWnd()), false};
  if (!play.handle) return;
  // The new handle is stored before the share stops, so the next look finds both equal and does
  // not restart again. A null handle has already returned above, so a closed window does not count
  // as a replaced one.
  if (!(play == m_hPlayWnd)) {
    const CZuzHwnd previous = std::exchange(m_hPlayWnd, play);
    ZUZ_ERROR("PPT Play wnd change! {} -> {}", previous.handle, play.handle);
    StopPPTShare();
    BaseLib::Base::PostDelayInMainThread(this, kRestartShareDelayMs, [this] { DoStartPPTVideo(); });
    return;
  }
  if (!m_pPPTTransparentPlayFrame) return;
  QWidget* root = GetHostControlRootWnd();
  if (!root) return;
  const CZuzHwnd rootWindow{static_cast<uintptr_t>(root->winId()), false};
  // A minimised host has no visible area to compare with the play window.
  if (Win::IsIconic(rootWindow)) return;

  QWidget* frame = m_pPPTTransparentPlayFrame;
  QRect area = Zuz::UIUtil::GetDPIScaleRect(QRect(frame->mapToGlobal(QPoint(0, 0)), frame->size()), frame);
  const QRect native = Win::GetWindowRect(rootWindow, false);
  const QRect scaledRoot = Zuz::UIUtil::GetDPIScaleRect(root->geometry(), frame);
  // The hit test needs native pixels, and Qt's scaled origin can differ from the native one. With
  // the root at (60, 60) scaled and (50, 60) native, the area shifts by (-10, 0).
  area.translate(native.topLeft() - scaledRoot.topLeft());
  const QPoint centre((area.left() + area.right()) / 2, (area.top() + area.bottom()) / 2);

  const CZuzHwnd host{static_cast<uintptr_t>(m_PPTOperator->getHostWnd()), false};
  const CZuzHwnd under = Win::WindowFromPoint(centre);
  if (under == host) {
    const uint32_t now = Util::Time::GetTickCount();
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to 0x100 gives
    // 512 ms. A slower repair leaves the count as it is.
    if (now - m_lastPlayWndResetTick <= kQuickRepairMs) ++m_RecentlyResetPPTPlayWnd_1_Count;
    SetTopmostBit(play);
    // After a first repair that leaves the count at 0, nine more quick ones bring it to 9 and are
    // still carried out; the tenth quick one makes it 10 and closes the presentation.
    if (m_RecentlyResetPPTPlayWnd_1_Count < kRepairsBeforeClose) {
      m_lastPlayWndResetTick = now;
      Win::ShowWindow(play, Win::kShow);
      // From the second quick repair on, the window is restored as well as shown.
      if (m_RecentlyResetPPTPlayWnd_1_Count > 1) {
        Win::ShowWindow(play, Win::kRestore);
      } else {
        SetTopmostBit(play);
      }
      ZUZ_LOG("PPT", "重置ppt播放窗口_1");
      Win::ShowWindow(play, Win::kShow);
      Win::SetWindowPos(play, Win::kHwndTopmost, 0, 0, 0, 0, kRaiseFlags);
      if (ZUZ_CHECK_AS(AssertCheck, m_pPPTTransparentPlayFrame, "m_pPPTTransparentPlayFrame"))
        m_pPPTTransparentPlayFrame->UpdateSyncWndPos();
      ZUZ_WARN("PPT:重置ppt窗口_1");
    } else {
      ZUZ_LOG("PPT",
              "重置ppt播放窗口_1 ERROR: 检测到m_RecentlyResetPPTPlayWnd_1_Count > 9 ，推测PPT无响应，Close PPT!");
      m_PPTOperator->Close();
      RestorePPTUI();
      Zuz::DataReport::ReportUnexpectedAction(static_cast<Zuz::DataReport::MonitorID>(kUnresponsiveMonitorId),
                                              "PPT_OperationFail", "PPT放映窗口无响应，退出PPT", this);
      Zuz::UIUtil::ShowToast("检测到PPT放映窗口无响应，已退出PPT，请稍后重试(042-110.22)");
      // The next presentation starts its own count instead of being closed at its first quick
      // repair.
      m_RecentlyResetPPTPlayWnd_1_Count = 0;
    }
    return;
  }

  // One look that finds something other than the host at the centre ends the run.
  m_RecentlyResetPPTPlayWnd_1_Count = 0;
  const CZuzHwnd foreground = Win::GetForegroundWindow();
  // With another program in front, nothing is pulled up over it.
  if (!(foreground == rootWindow) && !(foreground == play)) return;
  const CZuzHwnd covering = Win::WindowFromPoint(centre);
  if (!covering.handle || covering == rootWindow || covering == play) return;
  const QString title = Win::GetWindowTextW(covering);
  const QString playTitle = Win::GetWindowTextW(m_hPlayWnd);
  // An untitled window, or one with the play window's title or a slide show's wording in its own,
  // is taken as part of the presentation and left. An empty play title is contained in every
  // title, so then nothing is repaired here.
  if (!title.isEmpty() && !title.contains(playTitle) && !title.contains("幻灯片放映") &&
      !title.contains("Slide Show") && !title.contains("SlideShow")) {
    ZUZ_WARN("PPT:重置ppt窗口_2, centerWindow is {}, PPT Wnd is {}, ({},{})", title, playTitle, centre.x(), centre.y());
    Win::ShowWindow(play, Win::kShow);
    Win::ShowWindow(play, Win::kRestore);
    SetTopmostBit(play);
    if (ZUZ_CHECK_AS(AssertCheck, m_pPPTTransparentPlayFrame, "m_pPPTTransparentPlayFrame"))
      m_pPPTTransparentPlayFrame->UpdateSyncWndPos();
  } else {
    ZUZ_LOG("PPT", "重置ppt播放窗口_2 skip; for title is {}", title);
  }
}
