/*
 * Turns a running share into packed 32-bit frames, one for each request of the room. A start
 * stores the share's fields under `m_mutex`. Each request then grabs a window, an area or a custom
 * picture into `m_frame`, crops it, draws the pointer on a Mac and hands out a pointer into that
 * buffer. A request that yields no picture gets a black frame of the last good size, and errors
 * are reported after `m_mutex` is released. Starts and stops take numbers from one counter, by
 * which delayed timers tell whether they still belong to the current share.
 */
#include "lite/application/Brisa/module/core/VideoRoom/ZuzScreenCaptureDir/screen_capture.h"

#include <QDateTime>
#include <QTimer>
#include <chrono>
#include <cstring>
#include <thread>

#include "lite/application/Brisa/util/core/screen_capture.h"
#include "lite/application/Brisa/util/misc/system.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edudebug/trace.h"
#include "lite/framework/edubase/platform/window_util.h"
#include "lite/framework/edubase/platform/windows_only.h"
#include "lite/framework/edubase/util/ui_service.h"
#include "platform/desktop/displays.h"
#include "platform/desktop/screen_grabber.h"

namespace {

namespace desktop = platform::desktop;
using BaseLib::UIUtil::BaseShowMsgBoxAsync;

// Written with memcpy, on a little-endian machine this gives the bytes 0, 0, 0, 255 in the frame's
// B, G, R, A order.
constexpr uint32_t kOpaqueBlack = 0xFF000000;
constexpr unsigned kBoxTimeoutMs = 1800000;
constexpr int kTenThousandths = 10000;
constexpr int kSmallestCursorFrame = 100;
constexpr int kWatchdogMinimumMs = 5001;
constexpr int kWatchdogMostRequests = 7;
// Set once the watchdog has spoken, so that it speaks once for each start.
constexpr int kWatchdogSpoken = 100;
constexpr auto kBorderRemovalPause = std::chrono::milliseconds(10);
constexpr QSize kLargestExternalFrame(2560, 1440);
constexpr int kSmallestExternalSide = 16;
constexpr char kCursorPicture[] = ":/res/pic/common/arrow_cursor.svg";
constexpr char kClipRectName[] = "capClipRect";

desktop::Rect ToRect(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

// A site that fails on every frame speaks on its first failure and every `period`th after.
bool IsReportedOccurrence(std::atomic<unsigned>& count, unsigned period) { return count++ % period == 0; }

// The smallest rectangle around all displays, in desktop coordinates. With displays of unequal
// size it also covers gaps where no screen is. Without a display it is empty, and an area grab
// then fails.
QRect ScreenBounds() {
  QRect bounds;
  for (const desktop::DisplayInfo& display : desktop::ListDisplays())
    bounds |= QRect(display.bounds.x, display.bounds.y, display.bounds.width, display.bounds.height);
  return bounds;
}

// Loaded once, on first use, and shared by later frames. In ARGB32 a pixel read as a 32-bit number
// has its alpha in the top byte, which DrawCursor tests. A picture that fails to load stays null
// for the rest of the process, and DrawCursor then draws nothing.
const QImage& CursorPicture() {
  static const QImage picture = [] {
    QImage image(kCursorPicture);
    static std::atomic<unsigned> failures = 0;
    if (image.isNull() && IsReportedOccurrence(failures, 100)) ZUZ_CHECK_AS(FaultCheck, false, "isOK");
    return image.convertToFormat(QImage::Format_ARGB32);
  }();
  return picture;
}

}  // namespace

CZuzScreenCapture::CZuzScreenCapture() = default;
CZuzScreenCapture::~CZuzScreenCapture() { m_state = Sate_Stoped; }

// QRect's right edge is left + width - 1, hence the added and subtracted 1. The top-left corner
// stays and the size is rounded down: 1366 × 767 becomes 1360 × 766. A width below 16 becomes 0,
// which GrabArea refuses.
QRect CZuzScreenCapture::AlignCaptureRect(const QRect& rect) {
  QRect aligned = rect;
  aligned.setRight(rect.left() + (rect.right() - rect.left() + 1) / 16 * 16 - 1);
  aligned.setBottom(rect.top() + (rect.bottom() - rect.top() + 1) / 2 * 2 - 1);
  return aligned;
}

void CZuzScreenCapture::StartScreenCaputre(CZuzHwnd window, QRect area, IZuzVideoRoom::ScreenShareFlag flag,
                                           const IZuzVideoRoom::ScreenCaptureExtParam* param) {
  static std::atomic<bool> s_warnedOfWindowArea = false;
  ZUZ_CHECK_AS(FaultCheck, flag != IZuzVideoRoom::WindowShareFlag_INVALID,
               "flag != IZuzVideoRoom::WindowShareFlag_INVALID");
  bool warnOfWindowArea = false;
  unsigned start = 0;
  {
    std::lock_guard lock(m_mutex);
    m_borderCutter.Reset();
    m_badFrameCount = 0;
    ZUZ_CHECK_AS(FaultCheck, m_state == Sate_Stoped || m_state == Sate_ScreenCapture,
                 "m_state == Sate_Stoped || m_state == Sate_ScreenCapture");
    m_requestCount = 0;
    // Taking a new number disarms the timers of earlier calls. If a stop took 5 and this start
    // takes 6 within 100 ms, the stop's timer finds 6 instead of 5 and leaves the new share
    // running.
    start = ++m_stopNumber;
    m_hWndTarget = window;
    m_shareRect = area;
    m_screenShareFlag = flag;
    m_state = Sate_ScreenCapture;
    m_startTimeMs = QDateTime::currentMSecsSinceEpoch();
    m_extParam = param ? *param : IZuzVideoRoom::ScreenCaptureExtParam{};
    // Others fill the frames of an external share, so it needs no grabber. For the other flags the
    // grabber is made once and kept for later shares.
    if (flag != IZuzVideoRoom::WindowShareFlag_External) {
      if (!m_grabber) m_grabber = desktop::ScreenGrabber::Create();
      if (ZUZ_CHECK_AS(RequireCheck, m_grabber, "m_pCapImpl")) {
        if (flag == IZuzVideoRoom::WindowShareFlag_WindowOnly) {
          if (ZUZ_CHECK_AS(RequireCheck, window.handle, "m_hWndTarget"))
            ZUZ_INFO("屏幕采集.窗口模式: WindowShareFlag_WindowOnly->CM_WinCaptureRtWindowOnly init ok");
        } else if (flag != IZuzVideoRoom::WindowShareFlag_WindowComposited) {
          ZUZ_CHECK_AS(AssertCheck, flag == IZuzVideoRoom::WindowShareFlag_ScreenArea,
                       "m_screenShareFlag == IZuzVideoRoom::WindowShareFlag_ScreenArea");
          // The handle is tested before the exchange, so an area share without a window does not
          // use up the one warning given in the life of the process.
          warnOfWindowArea = window.handle && !s_warnedOfWindowArea.exchange(true);
          ZUZ_INFO("屏幕采集.区域模式: CM_Duplication init ok");
        }
      }
    }
  }
  if (warnOfWindowArea) {
    BaseLib::Base::PostDelayInMainThread(nullptr, 0, [] {
      BaseShowMsgBoxAsync(nullptr,
                          "正在使用屏幕采集窗口区域，覆盖在窗口区域的其他窗口画面学生可以看到。你可以使用 "
                          "“教学工具” 的 “预览画面” 查看实际画面。",
                          tr("提示"), tr("确认"), {}, {}, kBoxTimeoutMs);
    });
  }
  // With `this` as the context, the timer is dropped if the object goes first. The captured number
  // ties the check to this start.
  QTimer::singleShot(kWatchdogDelayMs, this, [this, start] { CheckCaptureRuns(start); });
}

void CZuzScreenCapture::StopScreenCapture() {
  std::lock_guard lock(m_mutex);
  m_hWndTarget = {};
  ZUZ_CHECK_AS(FaultCheck, m_state == Sate_ScreenCapture, "m_state == Sate_ScreenCapture");
  // Frames are still captured in this state, since CaptureOneFrame refuses only Sate_Stoped. The
  // timer below makes that last step, unless a later start or stop has changed the number.
  m_state = Sate_Stopping;
  const unsigned stop = ++m_stopNumber;
  QTimer::singleShot(kStopDelayMs, this, [this, stop] {
    std::lock_guard lock(m_mutex);
    if (m_state == Sate_Stopping && stop == m_stopNumber) m_state = Sate_Stoped;
  });
}

// Main thread. A capture thread that has asked for almost nothing since the start is not running as it should.
void CZuzScreenCapture::CheckCaptureRuns(unsigned start) {
  {
    std::lock_guard lock(m_mutex);
    if (start != m_stopNumber || m_state != Sate_ScreenCapture || m_startTimeMs == 0) return;
    // The timer is due after 6000 ms, and a coarse Qt timer may come about 5 percent early, which
    // still leaves 5700. A shorter span means that the wall clock was set back, so nothing can be
    // judged from it.
    if (QDateTime::currentMSecsSinceEpoch() - m_startTimeMs < kWatchdogMinimumMs) return;
    // Up to 7 requests in about six seconds count as a stalled capture thread. A debugger can hold
    // that thread for long, so its presence silences the check.
    if (m_requestCount > kWatchdogMostRequests || BaseLib::PlatformUtil::IsInDebugModeAndDebuggerPresent()) return;
    m_requestCount = kWatchdogSpoken;
  }
  ZUZ_CHECK_AS(FaultCheck, false, "the capture thread asks for frames");
  BaseShowMsgBoxAsync(nullptr, "检测到采集线程未正常运行，如果学生画面异常，建议重新打开客户端登录。", tr("提示"),
                      tr("确认"), {}, {}, kBoxTimeoutMs);
  Zuz::DataReport::CReport("ScreenCapError").Val(1, 2).Submit(nullptr);
}

// The callback has a mutex of its own because it runs with that mutex held. It must therefore not
// set or clear the callback from inside itself: std::mutex is not recursive, and the thread would
// wait for itself.
void CZuzScreenCapture::SetCaptureErrorCallback(const void* owner, ErrorCallback callback) {
  std::lock_guard lock(m_callbackMutex);
  m_callbackOwner = owner;
  m_funcCaptureError = std::move(callback);
}

void CZuzScreenCapture::ClearCaptureErrorCallback(const void* owner) {
  std::lock_guard lock(m_callbackMutex);
  // Another owner may have taken the place since. A late clear from the former owner must not
  // remove the newer callback.
  if (m_callbackOwner != owner) return;
  m_callbackOwner = nullptr;
  m_funcCaptureError = {};
}

int CZuzScreenCapture::GetCurrentScreenCapMode() const {
  std::lock_guard lock(m_mutex);
  if (!m_grabber) return CaptureMode_None;
  const auto flag = m_screenShareFlag;
  return flag == IZuzVideoRoom::WindowShareFlag_WindowOnly || flag == IZuzVideoRoom::WindowShareFlag_WindowComposited
             ? CaptureMode_WindowOnly
             : CaptureMode_Area;
}

std::set<quint64> CZuzScreenCapture::GetExcludeWindows() const {
  std::lock_guard lock(m_mutex);
  if (m_extParam.bNoExcludeWindows) return {};
  return Zuz::Core::ZuzScreenCapture::GetScreenExcludeWindows(false);
}

// Both sides are first rounded down and lessened by 1, then rounded down again at the end, so a
// 1920 × 1080 window gives 1904 × 1078. An oversized window is scaled with its proportions kept:
// 3840 × 2160 is at least as wide as 16:9, so the width becomes 2560 and the height 1439, then
// 1438. A 2000 × 3000 window is narrower, so the height becomes 1440 and the width 959, then 944.
// Tiny or negative sizes end at 16.
QSize CZuzScreenCapture::ExternalFrameSize(QSize window) {
  int width = window.width() / 16 * 16 - 1;
  int height = std::max(window.height() / 2 * 2 - 1, 1);
  if (height > kLargestExternalFrame.height() - 1 || width >= kLargestExternalFrame.width()) {
    const float ratio = float(width) / float(height);
    constexpr float kWide = 16.0f / 9.0f;
    if (ratio < kWide) {
      width = int(ratio * kLargestExternalFrame.height());
      height = kLargestExternalFrame.height();
    } else {
      width = kLargestExternalFrame.width();
      height = int(kLargestExternalFrame.width() / ratio);
    }
  }
  return {std::max(width / 16 * 16, kSmallestExternalSide), std::max(height / 2 * 2, kSmallestExternalSide)};
}

// For a 1920 × 1080 frame and the rect (2500, 0, 5000 × 10000), the part starts at x = 480 and is
// 960 × 1080. The height is cut to 1072, and (480, 0) is returned for the caller to add to the
// frame's origin.
QPoint CZuzScreenCapture::ClipVideoFrameByRect(uint8_t* pixels, QSize& size, const QRect& rect) {
  static std::atomic<unsigned> s_tooWide = 0;
  static std::atomic<unsigned> s_tooHigh = 0;
  static std::atomic<unsigned> s_outside = 0;
  const int width = size.width();
  const int height = size.height();
  if (!pixels || width < 2 || height < 2 || rect.width() <= 0 || rect.height() <= 0) return {};
  // The product is formed in 64 bits, so that a large share cannot overflow before the division.
  const auto part = [](int whole, int share) { return int(int64_t{whole} * share / kTenThousandths); };
  const int cx = part(width, rect.x());
  const int cw = part(width, rect.width());
  const int cy = part(height, rect.y());
  const int ch = part(height, rect.height());
  if (cw > width) {
    if (IsReportedOccurrence(s_tooWide, 100)) ZUZ_CHECK_AS(FaultCheck, false, "cw <= W");
    return {};
  }
  if (ch > height) {
    if (IsReportedOccurrence(s_tooHigh, 100)) ZUZ_CHECK_AS(FaultCheck, false, "ch <= H");
    return {};
  }
  const int keptWidth = cw / 16 * 16;
  const int keptHeight = ch / 16 * 16;
  // The fit is tested with the cut size, so a part that sticks out by less than the cut removes
  // still passes. In a frame 1000 wide, x = 6 with a width of 995 reaches 1001, but the kept 992
  // pixels end at 998.
  if (keptWidth == 0 || keptHeight == 0 || cx < 0 || cy < 0 || cx + keptWidth > width || cy + keptHeight > height) {
    if (IsReportedOccurrence(s_outside, 100)) ZUZ_CHECK_AS(FaultCheck, false, "clip rect within the frame");
    return {};
  }
  // Each row moves towards the start, never over a row still to come.
  for (int row = 0; row < keptHeight; ++row)
    std::memmove(pixels + size_t(row) * keptWidth * 4, pixels + (size_t(cy + row) * width + cx) * 4,
                 size_t(keptWidth) * 4);
  // Rows now follow each other at the kept width, so the caller has to use the new size as the row
  // step from here on. The buffer itself keeps its length.
  size = {keptWidth, keptHeight};
  return {cx, cy};
}

void CZuzScreenCapture::DrawCursor(uint8_t* pixels, QSize size, QPoint at) {
  if (!pixels || size.width() < kSmallestCursorFrame || size.height() < kSmallestCursorFrame) return;
  const QImage& picture = CursorPicture();
  // A tip left of or above the frame drops the whole pointer, even where part of its picture would
  // reach inside. A tip exactly on the right or bottom edge passes and copies nothing.
  if (picture.isNull() || at.x() < 0 || at.y() < 0 || at.x() > size.width() || at.y() > size.height()) return;
  const int rows = std::min(picture.height(), size.height() - at.y());
  const int columns = std::min(picture.width(), size.width() - at.x());
  for (int i = 0; i < rows; ++i) {
    const auto* source = reinterpret_cast<const uint32_t*>(picture.constScanLine(i));
    auto* target = reinterpret_cast<uint32_t*>(pixels) + size_t(at.y() + i) * size.width() + at.x();
    // A pixel with any alpha above zero replaces the frame's pixel as it is. There is no blending,
    // so half-transparent edges are copied unmixed.
    for (int j = 0; j < columns; ++j)
      if (source[j] >> 24 != 0) target[j] = source[j];
  }
}

// `stride` counts pixels, not bytes, and may exceed the width. The copy drops that surplus,
// leaving `m_frame` packed as the later steps expect.
void CZuzScreenCapture::StorePicture(const uint32_t* pixels, QSize size, int stride) {
  m_frame.resize(size_t(size.width()) * size.height() * 4);
  for (int row = 0; row < size.height(); ++row)
    std::memcpy(m_frame.data() + size_t(row) * size.width() * 4, pixels + size_t(row) * stride,
                size_t(size.width()) * 4);
  m_frameSize = size;
}

// What lies off the screen stays zero.
bool CZuzScreenCapture::GrabArea(const QRect& rect) {
  if (rect.width() <= 0 || rect.height() <= 0) return false;
  const QRect visible = rect & ScreenBounds();
  if (visible.isEmpty()) return false;
  // Asked anew for each frame, so a change in the set of excluded windows takes effect with the
  // next picture.
  const std::set<quint64> excluded =
      m_extParam.bNoExcludeWindows ? std::set<quint64>{} : Zuz::Core::ZuzScreenCapture::GetScreenExcludeWindows(false);
  std::optional<desktop::ScreenGrabber::Picture> picture;
  if (excluded.empty()) {
    picture = m_grabber->GrabScreen(ToRect(visible));
  } else {
    const std::vector<desktop::WindowId> windows(excluded.begin(), excluded.end());
    picture = m_grabber->GrabWindows(ToRect(visible), desktop::ScreenGrabber::Selection::kAllBut, windows);
  }
  if (!picture || picture->area.empty()) return false;
  if (visible == rect) {
    StorePicture(picture->pixels.data(), rect.size(), picture->area.width);
    return true;
  }
  m_frame.assign(size_t(rect.width()) * rect.height() * 4, 0);
  m_frameSize = rect.size();
  // Where the visible part starts inside the frame. For a 1920-wide area at x = -100 on a screen
  // that starts at 0, the offset is 100: the copy begins at column 100 and the first 100 columns
  // stay zero.
  const QPoint offset = visible.topLeft() - rect.topLeft();
  for (int row = 0; row < visible.height(); ++row)
    std::memcpy(m_frame.data() + (size_t(offset.y() + row) * rect.width() + offset.x()) * 4,
                picture->pixels.data() + size_t(row) * picture->area.width, size_t(visible.width()) * 4);
  return true;
}

bool CZuzScreenCapture::GrabFrame(const QRect& rect, QPoint& origin) {
  // The share's own function goes before window and area, and leaves `origin` as the caller set
  // it. It runs with `m_mutex` held, so it must not call methods of this object that lock it. Its
  // picture keeps its own size, without the cut to multiples of 16.
  if (m_extParam.bUseCustomCapture) {
    static std::atomic<unsigned> s_noCustomCapture = 0;
    if (!m_extParam.pCaptureOwner || !m_extParam.funcCustomCapture) {
      if (IsReportedOccurrence(s_noCustomCapture, 50)) ZUZ_CHECK_AS(FaultCheck, false, "funcCustomCapture");
      return false;
    }
    bool scaledCursor = !BaseLib::Base::IsCurPlatformType_Mac();
    const bool ok = m_extParam.funcCustomCapture(&m_pixmap, scaledCursor);
    const QImage image = m_pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    // ARGB32 has 4 bytes a pixel, so the division turns the row length into StorePicture's pixel
    // stride.
    StorePicture(reinterpret_cast<const uint32_t*>(image.constBits()), image.size(), image.bytesPerLine() / 4);
    return ok && !image.isNull();
  }
  // `rect` plays no part in a window grab. A window shared with the ScreenArea flag goes on to
  // GrabArea instead, so whatever covers it on the screen is in the picture.
  if (m_hWndTarget.handle && m_screenShareFlag != IZuzVideoRoom::WindowShareFlag_ScreenArea) {
    const auto picture = m_grabber->GrabWindow(static_cast<desktop::WindowId>(m_hWndTarget.handle));
    if (!picture) return false;
    // The window's picture is cut like an area, from its top-left corner.
    origin = {picture->area.x, picture->area.y};
    const QSize aligned(picture->area.width / 16 * 16, picture->area.height / 2 * 2);
    if (aligned.isEmpty()) return false;
    StorePicture(picture->pixels.data(), aligned, picture->area.width);
    return true;
  }
  origin = rect.topLeft();
  return GrabArea(rect);
}

// Takes no picture, but keeps a buffer of the right size for others to fill. Without a window, the
// share's rectangle sets the size, at least 16 each way.
bool CZuzScreenCapture::SizeExternalFrame(QPoint& origin) {
  QSize size(std::max(m_shareRect.width(), kSmallestExternalSide),
             std::max(m_shareRect.height(), kSmallestExternalSide));
  if (m_hWndTarget.handle) {
    // A width and height of -1 mark the rectangle as invalid. If it stays so, ExternalFrameSize
    // turns it into 16 × 16.
    QRect rect(0, 0, -1, -1);
    BaseLib::PlatformUtil::GetWindowRect(m_hWndTarget, &rect);
    origin = rect.topLeft();
    size = ExternalFrameSize(rect.size());
  }
  // Zeroed only when the size changes, so a picture already filled in survives the next request.
  if (m_frameSize != size) m_frame.assign(size_t(size.width()) * size.height() * 4, 0);
  m_frameSize = size;
  return true;
}

void CZuzScreenCapture::RemoveBlackBorder(QPoint& origin) {
  const QSize before = m_frameSize;
  const QRect kept = m_borderCutter.Cut(m_frame.data(), m_frameSize);
  // Only the size shrinks here, not `m_frame`, so the buffer can be longer than the frame. The
  // length handed to the room is therefore computed from `m_frameSize`.
  m_frameSize = kept.size();
  if (m_extParam.pBorderOwner && m_extParam.funcOnBlackBorderRemoved)
    m_extParam.funcOnBlackBorderRemoved(kept.topLeft(), kept.size(), before);
  // Moves the origin along with the cut, or the pointer would be drawn off by the width of the
  // removed border.
  origin += kept.topLeft();
}

bool CZuzScreenCapture::CaptureOneFrame() {
  if (m_state == Sate_Stoped) {
    ZUZ_WARN("已经StopCapture了，还在请求画面！！！！");
    return false;
  }
  const bool mac = BaseLib::Base::IsCurPlatformType_Mac();
  QPoint origin = m_shareRect.topLeft();
  switch (m_screenShareFlag) {
    case IZuzVideoRoom::WindowShareFlag_External:
      SizeExternalFrame(origin);
      break;
    case IZuzVideoRoom::WindowShareFlag_ScreenArea:
    case IZuzVideoRoom::WindowShareFlag_WindowOnly:
    case IZuzVideoRoom::WindowShareFlag_WindowComposited: {
      if (!ZUZ_CHECK_AS(RequireCheck, m_grabber, "m_pCapImpl")) return false;
      QRect rect = m_shareRect;
      // A window's rectangle is read again for each frame, so an area share follows the window as
      // it moves.
      if (m_hWndTarget.handle) {
        if (mac && m_extParam.pCaptureOwner && m_extParam.funcGetWindowRect) {
          rect = QRect(0, 0, -1, -1);
          m_extParam.funcGetWindowRect(rect);
        } else {
          rect = BaseLib::PlatformUtil::GetWindowRect(m_hWndTarget, mac);
        }
      }
      if (!GrabFrame(AlignCaptureRect(rect), origin)) {
        m_frame.clear();
        m_frameSize = {};
        ZUZ_ERROR("PullCaptureFrame fail!!!");
        return false;
      }
      const QRect clip =
          m_hWndTarget.handle ? Zuz::Misc::GetWindowQVariant(m_hWndTarget, kClipRectName).toRect() : QRect();
      // The clip comes before the border removal, and the pointer last. Each cut shifts `origin`,
      // and the pointer's place depends on their sum. It also keeps the pointer's pixels out of
      // the border search.
      if (clip.width() > 0 && clip.height() > 0) origin += ClipVideoFrameByRect(m_frame.data(), m_frameSize, clip);
      if (m_extParam.bRemoveBlackBorder) RemoveBlackBorder(origin);
      break;
    }
    default:
      ZUZ_CHECK_AS(FaultCheck, false, "a known share flag");
      return false;
  }
  // Only the platform type of a Mac gets the pointer drawn in, and at the frame's own scale.
  if (mac) {
    // Screen position less origin gives the frame pixel. With a window at (100, 50) and a clip
    // that starts at (480, 0), the origin is (580, 50), and a pointer at (700, 90) is drawn at
    // (120, 40).
    if (const auto pointer = desktop::PointerPosition())
      DrawCursor(m_frame.data(), m_frameSize, QPoint(pointer->x, pointer->y) - origin);
  }
  return true;
}

// Asked only after a failed frame of a window share. On a Mac with a custom capture function, the
// share's rectangle function answers: the rectangle starts inverted, with right at -2 and left at
// 0, and counts as gone if it is left so. Without that function nothing can be told, and the
// window counts as present.
bool CZuzScreenCapture::IsWindowGone() {
  if (BaseLib::Base::IsCurPlatformType_Mac() && m_extParam.funcCustomCapture) {
    if (!m_extParam.pCaptureOwner || !m_extParam.funcGetWindowRect) return false;
    QRect rect(0, 0, -1, -1);
    m_extParam.funcGetWindowRect(rect);
    return rect.left() > rect.right() || rect.top() > rect.bottom();
  }
  return !BaseLib::PlatformUtil::IsWindow(m_hWndTarget, false);
}

// Repeating the last good size spares the room a change of size on a failed frame. Before the
// first good frame that size is -1 × -1, which gives a 0 × 0 frame with null data.
void CZuzScreenCapture::HandOutFallback(IZuzVideoRoom::CRGBVideoFrameBuffer& frame) {
  const int width = std::max(m_lastFrameSize.width(), 0);
  const int height = std::max(m_lastFrameSize.height(), 0);
  const size_t pixels = static_cast<size_t>(width) * height;
  // Comparing the byte count is enough, because all pixels are alike: 1920 × 1080 and 1080 × 1920
  // can use the same buffer.
  if (m_fallbackFrame.size() != pixels * 4) {
    m_fallbackFrame.resize(pixels * 4);
    for (size_t i = 0; i < pixels; ++i) std::memcpy(m_fallbackFrame.data() + i * 4, &kOpaqueBlack, 4);
  }
  frame.data = pixels ? m_fallbackFrame.data() : nullptr;
  frame.width = static_cast<unsigned>(width);
  frame.height = height;
  frame.length = static_cast<unsigned>(pixels * 4);
}

void CZuzScreenCapture::RequestVideoFrame(IZuzVideoRoom::CRGBVideoFrameBuffer& frame) {
  static std::atomic<unsigned> s_notCapturing = 0;
  if (m_state != Sate_ScreenCapture && IsReportedOccurrence(s_notCapturing, 50))
    ZUZ_CHECK_AS(FaultCheck, false, "m_state == Sate_ScreenCapture");
  bool pauses = false;
  {
    std::lock_guard lock(m_mutex);
    // Copied under the lock, since a start may replace the parameters at any moment. The share can
    // change during the pause too, so the second lock below works from the fields as they are
    // then.
    pauses = m_extParam.bRemoveBlackBorder;
  }
  // Outside the lock, so that the main thread may stop the share meanwhile.
  if (pauses) std::this_thread::sleep_for(kBorderRemovalPause);
  QString error;
  {
    std::lock_guard lock(m_mutex);
    ++m_requestCount;
    // A capture can succeed and still leave an empty frame after the cuts, so the size is tested
    // as well.
    if (CaptureOneFrame() && !m_frameSize.isEmpty()) {
      frame.data = m_frame.data();
      frame.width = static_cast<unsigned>(m_frameSize.width());
      frame.height = m_frameSize.height();
      frame.length = static_cast<unsigned>(size_t(m_frameSize.width()) * m_frameSize.height() * 4);
      m_fallbackFrame.clear();
      m_badFrameCount = 0;
      m_lastFrameSize = m_frameSize;
      return;
    }
    if (!m_hWndTarget.handle) {
      static std::atomic<unsigned> s_badAreaFrames = 0;
      // Equality makes the error come once in a run of failures, at the 50th. A good frame or a
      // new start sets the count back to 0. A window share does not count: it reports on each
      // failed frame while its window is gone, and otherwise just gets the black frame.
      if (++m_badFrameCount == kBadFramesBeforeError) error = "检擦到采集异常画面过多";
      if (IsReportedOccurrence(s_badAreaFrames, 100)) ZUZ_CHECK_AS(FaultCheck, false, "bad area frame");
    } else if (IsWindowGone()) {
      error = "分享窗口已经关闭";
    }
    HandOutFallback(frame);
  }
  if (error.isEmpty()) return;
  // By now `m_mutex` is free, so the callback may use methods that lock it, and a slow callback
  // does not block a start or stop.
  std::lock_guard lock(m_callbackMutex);
  if (m_funcCaptureError) m_funcCaptureError(error);
}
