/*
 * Drives a page that paints into images: frames, cursor and sound go to the host, while size,
 * frame rate and typed text come from it. A new rectangle is stored at once, but the page is
 * resized later, in DelayNotifyWebViewRectChanged, which the posted steps share and which reads
 * the latest rectangle. m_isSizing is set while a first step is pending, and m_rectState brings
 * one more resize after a load during which the rectangle changed.
 */
#include <cmath>
#include "lite/framework/Cobalt/container/zuz_web_app.h"
#include "lite/framework/Cobalt/container/zuz_web_view.h"

#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/platform/window_util.h"

using BaseLib::Base::PostDelayInMainThread;

bool g_PrintDetailLog = false;

namespace {

constexpr int kMinFps = 5;
constexpr int kMaxFps = 30;
// A drag resizes the page a few times a second, not at every pixel.
constexpr int kFirstResizeDelayMs = 100;
constexpr int kFurtherResizeDelayMs = 200;
constexpr float kSampleScale = 32752;

int16_t ToSample(float value) {
  // NaN is caught first, since clamp would let it through and its conversion to an integer is
  // undefined. 0.5 becomes 16376, and 2 is clamped to 1 and becomes 32752.
  return std::isnan(value) ? 0 : static_cast<int16_t>(std::clamp(value, -1.f, 1.f) * kSampleScale);
}

}  // namespace

void ZuzWebView::ConnectOffScreen() {
  // Needed for a new page, because SetReDrawFps returns early when the rate is unchanged.
  m_browser->SetFrameRate(m_redrawFps);
  ApplyAudioOutput();
  connect(m_browser, &Page::Painted, this, &ZuzWebView::OnPaint);
  connect(m_browser, &Page::CursorChanged, this, [this](Qt::CursorShape shape) {
    // Kept even if the client cannot be told, since GetCursor returns it.
    m_cursor = shape;
    if (Client()) Client()->OnOsrCursorChange(shape);
  });
}

void ZuzWebView::SetReDrawFps(int fps) {
  if (!ZUZ_CHECK_AS(AssertCheck, fps >= kMinFps && fps <= kMaxFps && m_browser, "0")) return;
  if (std::exchange(m_redrawFps, fps) == fps) return;
  m_browser->SetFrameRate(fps);
  ZuzWebApp::PrintfLogSafeFmt("ZuzWebView: SetReDrawFps:{} url:{}", fps, m_url);
}

QSize ZuzWebView::GetViewRect() const {
  // A rectangle of 0 by 600 gives 1 by 1, so the page is never given an empty size.
  const QSize size = m_viewRect.width() < 2 || m_viewRect.height() < 2 ? QSize(1, 1) : m_viewRect.size();
  if (g_PrintDetailLog) {
    ZuzWebApp::PrintfLogSafeFmt("ZuzWebView: GetViewRect  rect({},{}-{},{}) to deviceSize:({},{}) url:{}", 0, 0,
                                size.width(), size.height(), static_cast<int>(size.width() * m_scaleFactor),
                                static_cast<int>(size.height() * m_scaleFactor), m_url);
  }
  return size;
}

void ZuzWebView::OSR_NotifyViewRectChagne(int x, int y, int width, int height) {
  if (!m_initParam.bOsr || !ZUZ_CHECK_AS(SafePointerCheck, m_browser, "0")) return;
  ZuzWebApp::PrintfLogSafeFmt("ZuzWebView: OSR_NotifyViewRectChagne : {},{}-{},{}, url:{}", x, y, width, height, m_url);
  const QRect before = std::exchange(m_viewRect, QRect(x, y, width, height));
  // Comes before the size test, so a mere move during a load counts as a change too.
  if (m_rectState == RectState::kLoadStarted) m_rectState = RectState::kChangedWhileLoading;
  if (before.size() == m_viewRect.size()) return;
  // The first change waits 100 ms, and each further one posts its own step of 200 ms while the
  // first is pending. Changes at 0, 50 and 90 ms resize the page at about 100, 250 and 290 ms.
  if (!m_isSizing) return OSR_NotifyViewIsSizing();
  PostDelayInMainThread(this, kFurtherResizeDelayMs, [this] { DelayNotifyWebViewRectChanged(); });
}

void ZuzWebView::OSR_NotifyViewIsSizing() {
  if (!m_initParam.bOsr || !ZUZ_CHECK_AS(AssertCheck, m_browser, "0")) return;
  if (std::exchange(m_isSizing, true)) return;
  ZuzWebApp::PrintfLogSafeFmt("ZuzWebView: NotifyMoveOrResizeStarted : url:{}", m_url);
  PostDelayInMainThread(this, kFirstResizeDelayMs, [this] {
    // The page may have gone during the delay, which is no error here; the method itself would
    // report it.
    if (m_browser) DelayNotifyWebViewRectChanged();
  });
}

void ZuzWebView::OnLoadEndForRect(bool mainFrame) {
  // The end of a child frame leaves the state alone, so the main frame's end still finds it.
  if (m_rectState != RectState::kChangedWhileLoading || !mainFrame) return;
  m_rectState = RectState::kNoticeAfterLoad;
  if (!m_initParam.bOsr) return;
  ZuzWebApp::PrintfLogSafeFmt(
      "ZuzWebView: StartWhenRecChangeState_LOAD_RECT_CHANGE call DelayNotifyWebViewRectChanged");
  PostDelayInMainThread(this, kFirstResizeDelayMs, [this] { DelayNotifyWebViewRectChanged(); });
}

void ZuzWebView::DelayNotifyWebViewRectChanged() {
  if (!ZUZ_CHECK_AS(AssertCheck, m_browser, "0")) return;
  // From here on the next change of size starts a new short delay.
  m_isSizing = false;
  m_browser->Resize(GetViewRect());
  ZuzWebApp::PrintfLogSafeFmt("ZuzWebView: [DO] OSR_NotifyViewRectChagne : {},{}-{},{}, url:{}", m_viewRect.x(),
                              m_viewRect.y(), m_viewRect.width(), m_viewRect.height(), m_url);
}

void ZuzWebView::OnPaint(const QImage& frame) {
  if (!Client()) return;
  std::vector<ZuzCefRect> dirtyRects = {{0, 0, frame.width(), frame.height()}};
  // The host gets a pointer into the frame's own pixels, good only as long as the image lives.
  Client()->OnOsrWinPaint(dirtyRects, frame.constBits(), frame.width(), frame.height());
}

void ZuzWebView::OSR_OnIMEComposition(QString text) {
  if (ZUZ_CHECK_AS(RequireCheck, m_browser, "m_BrowserHost")) m_browser->host().ImeCommitText(text);
}

platform::browser::BrowserHost* ZuzWebView::GetRawPtr_CefBrowserHost() {
  return m_browser ? &m_browser->host() : nullptr;
}

void ZuzWebView::SetHWndWindowPos(unsigned hWnd, unsigned hWndInsertAfter, int x, int y, int cx, int cy,
                                  unsigned flags) {
  PostDelayInMainThread(this, 0, [=] {
    using namespace BaseLib::PlatformUtil;
    SetWindowPos({hWnd}, {hWndInsertAfter}, x, y, cx, cy, SetWinPosFlags(QFlag(flags)));
  });
}

void ZuzWebView::PostToBrowserMain(QObject* receiver, std::function<void()> function) {
  PostDelayInMainThread(this, 0, [receiver = QPointer(receiver), function = std::move(function)] {
    // A receiver destroyed in the meantime cancels the call.
    if (receiver && function) function();
  });
}

void ZuzWebView::EnableWebAudioOutputToBuffer(AudioOutput output) {
  m_audioOutput = std::move(output);
  // Without a page the output is just stored; ConnectOffScreen applies it later.
  if (m_browser) ApplyAudioOutput();
}

void ZuzWebView::ApplyAudioOutput() {
  // An empty output sets an empty sink.
  m_browser->SetAudioSink(m_audioOutput ? std::bind_front(&ZuzWebView::OnAudioStreamPacket, this) : Page::AudioSink());
}

void ZuzWebView::OnAudioStreamPacket(std::span<const float> samples) {
  if (m_isWebViewClosed) return;
  std::vector<int16_t> block(samples.size());
  std::ranges::transform(samples, block.begin(), ToSample);
  // A copy, since the output may replace itself.
  const AudioOutput output = m_audioOutput;
  // The pointer leads into block, which ends with this method, and the size is in bytes: 960
  // samples make 1920.
  output({reinterpret_cast<const char*>(block.data()), static_cast<int>(std::span(block).size_bytes()),
          Page::kAudioSampleRate, Page::kAudioChannels});
}
