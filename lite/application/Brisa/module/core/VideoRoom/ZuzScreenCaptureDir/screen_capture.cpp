#include "lite/application/Brisa/module/core/VideoRoom/ZuzScreenCaptureDir/screen_capture.h"

#include <QTimer>
#include <cstring>

#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/window_util.h"
#include "platform/desktop/screen_grabber.h"

namespace {

namespace desktop = platform::desktop;

constexpr uint32_t kOpaqueBlack = 0xFF000000;

desktop::Rect ToRect(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

}  // namespace

CZuzScreenCapture::CZuzScreenCapture() = default;
CZuzScreenCapture::~CZuzScreenCapture() { m_state = Sate_Stoped; }

QRect CZuzScreenCapture::AlignCaptureRect(const QRect& rect) {
  QRect aligned = rect;
  aligned.setRight(rect.left() + (rect.right() - rect.left() + 1) / 16 * 16 - 1);
  aligned.setBottom(rect.top() + (rect.bottom() - rect.top() + 1) / 2 * 2 - 1);
  return aligned;
}

void CZuzScreenCapture::StartScreenCaputre(CZuzHwnd window, QRect area, IZuzVideoRoom::ScreenShareFlag flag,
                                           const IZuzVideoRoom::ScreenCaptureExtParam* /*param*/) {
  ZUZ_CHECK_AS(FaultCheck, flag != IZuzVideoRoom::WindowShareFlag_INVALID,
               "flag != IZuzVideoRoom::WindowShareFlag_INVALID");
  std::lock_guard lock(m_mutex);
  ZUZ_CHECK_AS(FaultCheck, m_state == Sate_Stoped || m_state == Sate_ScreenCapture,
               "m_state == Sate_Stoped || m_state == Sate_ScreenCapture");
  m_badFrameCount = 0;
  m_requestCount = 0;
  ++m_stopNumber;
  m_hWndTarget = window;
  m_shareRect = area;
  m_screenShareFlag = flag;
  m_state = Sate_ScreenCapture;
  if (flag == IZuzVideoRoom::WindowShareFlag_External) return;
  if (!m_grabber) m_grabber = desktop::ScreenGrabber::Create();
  ZUZ_CHECK_AS(RequireCheck, m_grabber, "m_pCapImpl");
  if (flag != IZuzVideoRoom::WindowShareFlag_WindowOnly && flag != IZuzVideoRoom::WindowShareFlag_WindowComposited)
    ZUZ_CHECK_AS(AssertCheck, flag == IZuzVideoRoom::WindowShareFlag_ScreenArea,
                 "m_screenShareFlag == IZuzVideoRoom::WindowShareFlag_ScreenArea");
}

void CZuzScreenCapture::StopScreenCapture() {
  std::lock_guard lock(m_mutex);
  m_hWndTarget = {};
  ZUZ_CHECK_AS(FaultCheck, m_state == Sate_ScreenCapture, "m_state == Sate_ScreenCapture");
  m_state = Sate_Stopping;
  const unsigned stop = ++m_stopNumber;
  QTimer::singleShot(kStopDelayMs, this, [this, stop] {
    std::lock_guard lock(m_mutex);
    if (m_state == Sate_Stopping && stop == m_stopNumber) m_state = Sate_Stoped;
  });
}

void CZuzScreenCapture::SetCaptureErrorCallback(const void* owner, ErrorCallback callback) {
  std::lock_guard lock(m_callbackMutex);
  m_callbackOwner = owner;
  m_funcCaptureError = std::move(callback);
}

void CZuzScreenCapture::ClearCaptureErrorCallback(const void* owner) {
  std::lock_guard lock(m_callbackMutex);
  if (m_callbackOwner != owner) return;
  m_callbackOwner = nullptr;
  m_funcCaptureError = {};
}

int CZuzScreenCapture::GetCurrentScreenCapMode() const {
  if (!m_grabber) return CaptureMode_None;
  const auto flag = m_screenShareFlag;
  return flag == IZuzVideoRoom::WindowShareFlag_WindowOnly || flag == IZuzVideoRoom::WindowShareFlag_WindowComposited
             ? CaptureMode_WindowOnly
             : CaptureMode_Area;
}

bool CZuzScreenCapture::CaptureOneFrame() {
  if (m_state == Sate_Stoped) {
    ZUZ_WARN("已经StopCapture了，还在请求画面！！！！");
    return false;
  }
  if (!ZUZ_CHECK_AS(RequireCheck, m_grabber, "m_pCapImpl")) return false;
  std::optional<desktop::ScreenGrabber::Picture> picture;
  if (m_hWndTarget.handle) {
    picture = m_grabber->GrabWindow(static_cast<desktop::WindowId>(m_hWndTarget.handle));
  } else {
    const QRect area = AlignCaptureRect(m_shareRect);
    if (area.width() > 0 && area.height() > 0) picture = m_grabber->GrabScreen(ToRect(area));
  }
  if (!picture || picture->area.empty()) {
    ZUZ_WARN("PullCaptureFrame fail!!!");
    return false;
  }
  // A window's picture is cut like an area, from its top-left corner, so that the encoder gets aligned frames.
  const int width = picture->area.width / 16 * 16;
  const int height = picture->area.height / 2 * 2;
  if (width <= 0 || height <= 0) return false;
  m_frame.resize(static_cast<size_t>(width) * height * 4);
  for (int row = 0; row < height; ++row)
    std::memcpy(m_frame.data() + static_cast<size_t>(row) * width * 4,
                picture->pixels.data() + static_cast<size_t>(row) * picture->area.width,
                static_cast<size_t>(width) * 4);
  m_frameSize = {width, height};
  return true;
}

void CZuzScreenCapture::HandOutFallback(IZuzVideoRoom::CRGBVideoFrameBuffer& frame) {
  const int width = std::max(m_lastFrameSize.width(), 0);
  const int height = std::max(m_lastFrameSize.height(), 0);
  const size_t pixels = static_cast<size_t>(width) * height;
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
  if (m_state != Sate_ScreenCapture && s_notCapturing++ % 50 == 0)
    ZUZ_CHECK_AS(FaultCheck, false, "m_state == Sate_ScreenCapture");
  QString error;
  {
    std::lock_guard lock(m_mutex);
    ++m_requestCount;
    if (CaptureOneFrame()) {
      frame.data = m_frame.data();
      frame.width = static_cast<unsigned>(m_frameSize.width());
      frame.height = m_frameSize.height();
      frame.length = static_cast<unsigned>(m_frame.size());
      m_badFrameCount = 0;
      m_lastFrameSize = m_frameSize;
      return;
    }
    if (!m_hWndTarget.handle) {
      static std::atomic<unsigned> s_badAreaFrames = 0;
      if (++m_badFrameCount == kBadFramesBeforeError) error = "检擦到采集异常画面过多";
      if (s_badAreaFrames++ % 100 == 0) ZUZ_CHECK_AS(FaultCheck, false, "bad area frame");
    } else if (!BaseLib::PlatformUtil::IsWindow(m_hWndTarget, false)) {
      error = "分享窗口已经关闭";
    }
    HandOutFallback(frame);
  }
  if (error.isEmpty()) return;
  std::lock_guard lock(m_callbackMutex);
  if (m_funcCaptureError) m_funcCaptureError(error);
}
