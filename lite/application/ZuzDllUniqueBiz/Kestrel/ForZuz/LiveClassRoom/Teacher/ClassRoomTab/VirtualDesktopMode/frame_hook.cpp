/*
 * Handles the frames of the outgoing screen share. While the main window is minimised, the frame
 * is overwritten with the last kept picture; otherwise some frames are kept for that purpose and
 * other programs' windows are fitted into the background window's area. OnFrame copies the
 * snapshot, chooses between these paths and runs SweepWindows on its own thread, while
 * KeepBackgroundInPlace, Unzoom and the tips are posted. The kept picture and its size are written
 * and read in OnFrame, and m_bBackgroundWinShown is touched in posted tasks.
 */
#include <unistd.h>

#include <cstring>

#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/util/misc/system.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/VirtualDesktopMode/virtual_desktop_share_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/VirtualDesktopMode/window_fitting.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edudebug/environment.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"
#include "platform/desktop/screen_grabber.h"
#include "platform/desktop/window.h"
#include "platform/desktop/window_control.h"
#include "platform/desktop/window_list.h"

// The frame hook runs on the SDK's encoding thread for every outgoing frame. It reads the main thread's state from the
// snapshot only, calls no toolkit function itself, and posts everything that touches widgets to the main thread.

namespace {

using platform::desktop::WindowId;

// OnFrame leaves frames of other stream types untouched.
constexpr int kScreenShareStream = 2;
constexpr int kKeepEveryNthFrame = 5;
// Of every three frames that get that far, two sweep the windows.
constexpr int kSweepSkipEvery = 3;
// Gives the move and resize made by the sweep time to take effect before Unzoom measures the
// window again.
constexpr int kUnzoomDelayMs = 800;
constexpr uint64_t kRestackEveryMs = 4000;
constexpr uint64_t kRemaximizeEveryMs = 4000;
// A maximised window narrower than the area plus this stays maximised.
constexpr int kUnzoomSlack = 20;
constexpr unsigned kBoxCountDownMs = 1800000;

// One full-size luma plane plus two chroma planes of a quarter each: 1280x720 gives 921600 +
// 460800 = 1382400 bytes.
size_t I420Bytes(int width, int height) { return static_cast<size_t>(width) * height * 3 / 2; }

// Converts the snapshot's rectangles with its pixel ratio, cutting off fractions: 100,50 with size
// 800x600 at 1.5 becomes 150,75 with size 1200x900.
QRect Scaled(const QRect& rect, qreal ratio) {
  return QRect(static_cast<int>(rect.left() * ratio), static_cast<int>(rect.top() * ratio),
               static_cast<int>(rect.width() * ratio), static_cast<int>(rect.height() * ratio));
}

// Nearest-neighbour scaling of one I420 plane.
void ScalePlane(const uint8_t* from, int fromWidth, int fromHeight, uint8_t* to, int toWidth, int toHeight) {
  // Going from 4 source rows to 2, y = 1 reads row 1 * 4 / 2 = 2. The division comes before the
  // multiplication by fromWidth, so the offset lands on the start of a row.
  for (int y = 0; y < toHeight; ++y) {
    const uint8_t* row = from + static_cast<size_t>(y) * fromHeight / toHeight * fromWidth;
    uint8_t* out = to + static_cast<size_t>(y) * toWidth;
    for (int x = 0; x < toWidth; ++x) out[x] = row[static_cast<size_t>(x) * fromWidth / toWidth];
  }
}

// Puts the kept picture into a frame of its own size or another, or black without one.
void PaintKept(const std::string& kept, QSize keptSize, uint8_t* frame, int width, int height) {
  const size_t lumaBytes = static_cast<size_t>(width) * height;
  if (kept.empty() || keptSize.isEmpty()) {
    std::memset(frame, 0, lumaBytes);
    // Neutral chroma is 128; zeros here would turn the picture green instead of black.
    std::memset(frame + lumaBytes, 128, I420Bytes(width, height) - lumaBytes);
    return;
  }
  // Equal sizes need no scaling, so one copy covers all three planes.
  if (keptSize == QSize(width, height)) {
    std::memcpy(frame, kept.data(), std::min(kept.size(), I420Bytes(width, height)));
    return;
  }
  const auto* source = reinterpret_cast<const uint8_t*>(kept.data());
  const int keptWidth = keptSize.width(), keptHeight = keptSize.height();
  const size_t keptLuma = static_cast<size_t>(keptWidth) * keptHeight;
  // Chroma planes have half the width and height, rounded up, and follow the luma plane one after
  // the other. Each plane is scaled on its own, since one pass over the whole buffer would mix
  // them.
  const int chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
  const int keptChromaWidth = (keptWidth + 1) / 2, keptChromaHeight = (keptHeight + 1) / 2;
  const size_t chromaBytes = static_cast<size_t>(chromaWidth) * chromaHeight;
  const size_t keptChroma = static_cast<size_t>(keptChromaWidth) * keptChromaHeight;
  ScalePlane(source, keptWidth, keptHeight, frame, width, height);
  ScalePlane(source + keptLuma, keptChromaWidth, keptChromaHeight, frame + lumaBytes, chromaWidth, chromaHeight);
  ScalePlane(source + keptLuma + keptChroma, keptChromaWidth, keptChromaHeight, frame + lumaBytes + chromaBytes,
             chromaWidth, chromaHeight);
}

void ShowMinimiseTip() {
  Zuz::UIUtil::ShowMsgBoxDoModel_UnSafe(
      nullptr, "当课堂窗口最小化时，虚拟桌面画面将暂停，学生无法看到你的操作，您可以利用最小化准备授课材料。", "提示",
      CZuzMsgBoxWidget::ZuzMsgBox_IDOK, true, {}, {}, {}, 0, kBoxCountDownMs);
}

QString RectText(const QRect& rect) {
  return QString("pos:%1,%2 size:%3,%4").arg(rect.left()).arg(rect.top()).arg(rect.width()).arg(rect.height());
}

QRect ToQRect(const platform::desktop::Rect& rect) { return QRect(rect.x, rect.y, rect.width, rect.height); }

// A failed move skips the resize, and either failure makes the result false.
bool MoveAndSize(WindowId window, const QRect& to) {
  return platform::desktop::MoveWindow(window, {to.left(), to.top()}) &&
         platform::desktop::ResizeWindow(window, {to.width(), to.height()});
}

}  // namespace

void CUIVirtualDesktopShareController::OnFrame(void* i420, int width, int height, int streamType) {
  // The copy keeps the lock short: the window sweep below can take long, and the main thread must
  // not wait for it to update the snapshot.
  Snapshot state;
  {
    const std::lock_guard lock(m_snapshotMutex);
    state = m_snapshot;
  }
  if (!ZUZ_CHECK_AS(RequireCheck, state.mainWindow != 0, "GetContextMainWnd()")) return;
  ZUZ_ASSERT_NOT_MAIN_THREAD();
  if (streamType != kScreenShareStream || !state.started || !i420 || width <= 0 || height <= 0) return;
  if (!ZUZ_CHECK_AS(RequireCheck, !state.screen.isEmpty(), "screen")) return;
  const QRect screen = Scaled(state.screen, state.pixelRatio);
  const QRect sharing = Scaled(state.sharing, state.pixelRatio);
  auto* frame = static_cast<uint8_t*>(i420);

  if (state.mainMinimized) {
    // The exchange lets just one frame per process post the tip, even if two frames arrive
    // together.
    static std::atomic<bool> s_tipUserOnce = false;
    if (!s_tipUserOnce.exchange(true)) BaseLib::Base::PostDelayInMainThread(this, 0, [] { ShowMinimiseTip(); });
    // A larger kept picture is only logged; PaintKept scales it down to the frame.
    if (I420Bytes(width, height) < m_strLastImageBuffer.size()) {
      ZUZ_ERROR("目标字节数小于源字节数:pI420Data={}, uDestCount={}, m_strLastImageBuffer={}, uSrcCount={}",
                static_cast<const void*>(frame), I420Bytes(width, height),
                static_cast<const void*>(m_strLastImageBuffer.data()), m_strLastImageBuffer.size());
    }
    // The students keep the last kept picture, fitted to the frame; black before there is one.
    PaintKept(m_strLastImageBuffer, m_keptSize, frame, width, height);
    // Posted for each frame while minimised, but the flag turns the repeats into no-ops.
    // KeepBackgroundInPlace shows the window again after the main window is restored.
    BaseLib::Base::PostDelayInMainThread(this, 0, [this] {
      if (!m_bBackgroundWinShown) return;
      m_bBackgroundWinShown = false;
      if (ZUZ_CHECK_AS(SafePointerCheck, m_ptrVirtualDesktopBackgroundWin, "m_ptrVirtualDesktopBackgroundWin"))
        m_ptrVirtualDesktopBackgroundWin->hide();
    });
    return;
  }
  // A sharing area that reaches outside the screen ends the work here, before the frame is kept or
  // a window is moved.
  if (!screen.contains(sharing)) return ZUZ_FAULT();

  // Counts 1, 6, 11 and so on are kept, which spares a full copy on the other four of every five
  // frames.
  if (++m_nFrameIndex % kKeepEveryNthFrame == 1) {
    m_strLastImageBuffer.assign(static_cast<const char*>(i420), I420Bytes(width, height));
    m_keptSize = QSize(width, height);
  }
  if (!ZUZ_CHECK_AS(FaultCheck, state.background != 0, "0")) return;
  BaseLib::Base::PostDelayInMainThread(this, 0,
                                       [this, background = state.background] { KeepBackgroundInPlace(background); });
  // A held left button may mean that the teacher is dragging a window, and a sweep would pull it
  // out of their hand.
  if (platform::desktop::IsLeftButtonDown()) return;
  static std::atomic<int> s_FrequncLimiter = 0;
  // Counts 1 and 2 sweep, count 3 returns.
  if (++s_FrequncLimiter % kSweepSkipEvery == 0) return;
  SweepWindows(state, screen);
}

// Takes the target area from the background window's current bounds, not from the snapshot, so the
// windows follow it when it moves. Without bounds nothing is swept.
void CUIVirtualDesktopShareController::SweepWindows(const Snapshot& state, const QRect& screen) {
  const auto background = platform::desktop::WindowBounds(static_cast<WindowId>(state.background));
  if (!background) return;
  const QRect area = ToQRect(*background);
  const pid_t self = getpid();
  for (const platform::desktop::WindowInfo& window : platform::desktop::ListWindows()) {
    if (window.kind != platform::desktop::WindowKind::kApplication || !window.on_screen) continue;
    const QString title = QString::fromStdString(window.title);
    if (BaseLib::Debug::IsDebugKeyExist_WithCache() && title.contains("Microsoft Visual Studio")) continue;
    // The program's own windows must stay put, above all the background, which defines the area
    // the others are fitted into.
    if (window.owner_pid == self || window.id == state.background || window.id == state.mainWindow) continue;
    // Windows kept above normal ones are left alone.
    if (platform::desktop::WindowLevel(window.id) >= platform::desktop::kKeepAboveLevel) continue;
    const QRect bounds = ToQRect(window.bounds);
    if (!virtual_desktop::IsFittable(bounds, title, screen)) continue;
    const std::optional<QRect> target = virtual_desktop::FitIntoArea(bounds, area);
    // No target means that this window is not to be moved.
    if (!target) continue;
    if (platform::desktop::IsWindowMaximized(window.id)) {
      // The task carries the id and the area by value, because it runs after this sweep has ended;
      // the window may be gone by then, which Unzoom checks.
      BaseLib::Base::PostDelayInMainThread(this, kUnzoomDelayMs, [this, id = window.id, area] { Unzoom(id, area); });
    }
    // Success ends the work on this window; the lines below deal with a refused move or resize.
    if (MoveAndSize(window.id, *target)) continue;
    static std::atomic<bool> s_tipUserOnce = false;
    if (!s_tipUserOnce.exchange(true)) {
      BaseLib::Base::PostDelayInMainThread(this, 0, [title] {
        int error = 0;
        if (!Zuz::Misc::IsRunAsAdmin(error))
          Zuz::UIUtil::ShowToast("无法设置:" + title + "适配虚拟桌面，可以尝试以管理员模式启动Tessel提升权限", 0);
      });
    }
    ZUZ_INFO("name:{},rect:{}", title, RectText(*target));
  }
}

void CUIVirtualDesktopShareController::KeepBackgroundInPlace(uint64_t background) {
  // Plain statics are enough, as this runs on the main thread only.
  static uint64_t s_lastSycnBKZorderTime = 0;
  static uint64_t s_lastMaximizeMainWndTime = 0;
  const WindowId foreground = platform::desktop::ActiveWindow();
  if (!m_bBackgroundWinShown) {
    m_bBackgroundWinShown = true;
    if (ZUZ_CHECK_AS(SafePointerCheck, m_ptrVirtualDesktopBackgroundWin, "m_ptrVirtualDesktopBackgroundWin"))
      m_ptrVirtualDesktopBackgroundWin->show();
  }
  const uint64_t now = Util::Time::GetTickCount64();
  // Lowering happens only when the background or the main window is in front, when the background
  // could cover the windows being shown, and at most once in about four seconds, although a task
  // arrives with nearly every frame.
  if ((foreground == background || foreground == m_hSelfMainWnd.handle) &&
      now - s_lastSycnBKZorderTime > kRestackEveryMs) {
    s_lastSycnBKZorderTime = now;
    platform::desktop::LowerWindow(static_cast<WindowId>(background));
  }
  QWidget* main = GetContextMainWnd();
  // The main window is maximised again if the teacher restores it to a smaller size, with its own
  // time limit so that the two actions do not delay each other.
  if (main && !main->isMaximized() && now - s_lastMaximizeMainWndTime > kRemaximizeEveryMs) {
    s_lastMaximizeMainWndTime = now;
    auto* window = TryFindController<IUIClassRoomWindowController>();
    if (ZUZ_CHECK_AS(SafePointerCheck, window, "pWin")) window->MaxWindow();
  }
}

void CUIVirtualDesktopShareController::Unzoom(uint64_t window, const QRect& area) {
  const auto bounds = platform::desktop::WindowBounds(static_cast<WindowId>(window));
  // With an area 1000 wide, a window of 1020 stays maximised and one of 1021 goes on.
  if (!bounds || bounds->width - kUnzoomSlack <= area.width()) return;
  platform::desktop::UnmaximizeWindow(static_cast<WindowId>(window));
  // The bounds were read before unmaximising, which may bring back an older size; setting them
  // again keeps the window where it was.
  MoveAndSize(static_cast<WindowId>(window), ToQRect(*bounds));
}
