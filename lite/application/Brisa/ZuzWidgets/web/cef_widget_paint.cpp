// How the page reaches the screen.

#include <QPainterPath>
#include <cstring>

#include "lite/application/Brisa/ZuzWidgets/web/cef_widget.h"
#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

// Four bytes for one pixel, matching the 32-bit format that OnOsrWinPaint gives its image. Rows
// follow each other without padding.
constexpr size_t kPixelBytes = 4;
constexpr int kLayoutAfterCreationMs = 50;
constexpr int kFacePageShowDelayMs = 150;
constexpr int kErrorTextPixels = 15;
constexpr int kProgressTextPixels = 13;

// Source and target are whole frames of the same size, so one offset serves both. The area is
// clipped to the frame first; what lies outside copies nothing. In a frame of 100x50, an area at
// 90,10 sized 20x2 is cut to 10 pixels a row: row 10 starts at byte (10 * 100 + 90) * 4 = 4360 and
// copies 40 bytes.
void CopyArea(const char* from, char* to, QSize frame, const ZuzCefRect& area) {
  const QRect rect = QRect(area.x, area.y, std::max(area.width, 0), std::max(area.height, 0)) & QRect({}, frame);
  for (int row = rect.top(); row <= rect.bottom(); ++row) {
    const size_t offset = (static_cast<size_t>(row) * frame.width() + rect.left()) * kPixelBytes;
    std::memcpy(to + offset, from + offset, rect.width() * kPixelBytes);
  }
}

}  // namespace

// The image made here borrows the buffer's bytes instead of owning them, so both change under
// paintLock_, and whoever reads them takes the same lock.
void CZuzCefWidget::OnOsrWinPaint(std::vector<ZuzCefRect>& dirtyRects, const void* pixels, int width, int height) {
  const std::lock_guard lock(paintLock_);
  if (Zuz::Core::IsExitingApp() || closed_ || width <= 0 || height <= 0) return;
  auto& [buffer, image] = m_OsrDrawParam;
  const auto* bytes = static_cast<const char*>(pixels);
  // At an unchanged size the rest of the buffer still holds the last frame, so the dirty areas are
  // enough. A new size changes the row length, and the whole frame is copied.
  if (image.size() == QSize(width, height)) {
    for (const ZuzCefRect& area : dirtyRects) CopyArea(bytes, buffer.data(), image.size(), area);
  } else {
    buffer.assign(bytes, kPixelBytes * width * height);
  }
  // A new image object, or whatever caches pictures by their key would keep showing the old one.
  image = QImage(reinterpret_cast<uchar*>(buffer.data()), width, height, QImage::Format_ARGB32);

  update();
  // The first dirty area stands for the painted size, so a wait ends on a repaint whose first area
  // has the awaited size.
  if (m_NextLayoutAndDrawFinishCallback.callback && !dirtyRects.empty()) {
    Post([this, painted = QSize(dirtyRects[0].width, dirtyRects[0].height)] { CheckLayoutWait(painted); });
  }
}

void CZuzCefWidget::paintEvent(QPaintEvent*) {
  if (IsOffScreen()) {
    PaintPage();
  } else {
    // The radius takes effect through the clip in PaintPage, which the other modes do not run.
    ZUZ_CHECK(m_uBorderRadius == 0);
  }
  if (!loadingText_.isEmpty()) PaintLoadingText();
}

void CZuzCefWidget::PaintPage() {
  QPainter painter(this);
  if (m_uBorderRadius != 0) {
    QPainterPath outline;
    outline.addRoundedRect(rect(), m_uBorderRadius, m_uBorderRadius);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(outline);
  }
  // Held until drawImage has finished, because the image reads straight from the buffer.
  const std::lock_guard lock(paintLock_);
  const QImage& image = m_OsrDrawParam.image;
  if (image.isNull()) return;
  // Source mode replaces what is below the page, alpha included, instead of blending with it.
  if (!transparent_) painter.setCompositionMode(QPainter::CompositionMode_Source);
  // The frame is in device pixels and the painter in logical ones: 1600x1200 at a ratio of 2 is
  // drawn as 800x600. The image's own size is used, so a frame from before a resize is not
  // stretched.
  painter.drawImage(QRect({}, image.size() / devicePixelRatioF()), image);
}

void CZuzCefWidget::PaintLoadingText() {
  QPainter painter(this);
  QFont textFont = font();
  textFont.setPixelSize(IsLoading() ? kProgressTextPixels : kErrorTextPixels);
  painter.setFont(textFont);
  // While loading, the animation has the centre.
  painter.drawText(rect().adjusted(0, IsLoading() ? height() / 2 : 0, 0, 0), Qt::AlignCenter, loadingText_);
}

// The result points to a member that the next call overwrites. It is null outside off-screen mode,
// and an empty picture before the first frame.
const QPixmap* CZuzCefWidget::GetLastPaintResult() {
  if (!IsOffScreen()) return nullptr;
  const std::lock_guard lock(paintLock_);
  // copy() gives the picture its own pixels, as the next frame is written into the same buffer.
  lastPaintPicture_ = QPixmap::fromImage(m_OsrDrawParam.image.copy());
  return &lastPaintPicture_;
}

void CZuzCefWidget::AssignLastPaintResultToBuffer(std::string& out, QSize& size) {
  const std::lock_guard lock(paintLock_);
  out = m_OsrDrawParam.strImageBuffer;
  size = m_OsrDrawParam.image.size();
}

// Compares the buffer with itself shifted by one pixel. For pixels A A B, the second A meets B and
// the answer is false. A single pixel counts as uniform, an empty buffer does not. A buffer that
// is not empty has at least four bytes, so substr stays in range.
bool CZuzCefWidget::IsLastPaintPixelAllTheSameValue() {
  if (!ZUZ_CHECK_AS(FaultCheck, IsOffScreen(), "0")) return false;
  const std::lock_guard lock(paintLock_);
  const std::string_view bytes = m_OsrDrawParam.strImageBuffer;
  // Every pixel equals the one before it.
  return !bytes.empty() && bytes.starts_with(bytes.substr(kPixelBytes));
}

// Takes one wait at a time. The size is in logical pixels. The callback gets false once a frame of
// that size was painted, and true if the time ran out first.
bool CZuzCefWidget::SetNextLayoutAndDrawFinishCallback(QSize size, CZuzFunction<void(bool)> callback,
                                                       unsigned timeoutMs) {
  ZUZ_REQUIRE(m_cefWebWndMode == WMT_OSRMODE, false);
  LayoutWait& wait = m_NextLayoutAndDrawFinishCallback;
  if (!ZUZ_CHECK_AS(RequireCheck, !wait.callback, "!m_NextLayoutAndDrawFinishCallback")) return false;
  wait = {std::move(callback), size, wait.request + 1};
  const auto timeOut = [&wait, request = wait.request] {
    // The number keeps an old timer off a newer wait: if request 1 ended by a paint and request 2
    // is pending, the timer of 1 finds 2 and does nothing. The callback is taken out before it
    // runs, so it may set the next wait itself.
    if (wait.callback && wait.request == request) std::exchange(wait.callback, {})(true);
  };
  Post(timeOut, static_cast<int>(timeoutMs));
  return true;
}

void CZuzCefWidget::CheckLayoutWait(QSize painted) {
  LayoutWait& wait = m_NextLayoutAndDrawFinishCallback;
  // One pixel of difference is allowed for rounding. A width of 333 at a ratio of 1.5 is 499.5 and
  // becomes 500 here, while the frame may have 499.
  const QSize difference = wait.size * devicePixelRatioF() - painted;
  if (!wait.callback || std::abs(difference.width()) > 1 || std::abs(difference.height()) > 1) return;
  std::exchange(wait.callback, {})(false);
}

void CZuzCefWidget::layoutBrowser() {
  // The geometry is recorded even when the browser does not exist yet and the method returns
  // early. OnCefWebViewCreated has to clear it for that reason.
  const QRect before = std::exchange(laidOut_, geometry());
  if (!IsCefBrowserCreated() || Zuz::Core::IsExitingApp()) return;
  if (IsOffScreen()) {
    if (before != laidOut_) m_pZuzCefWebView->OSR_NotifyViewRectChagne(0, 0, width(), height());
  } else if (QWidget* page = GetHWnd(); page && m_cefWebWndMode == WMT_CHILLDMODE) {
    page->setGeometry(rect());
    ZUZ_INFO("[web][cef]layoutBrowser size: {},{}", width(), height());
  } else {
    ZUZ_FAULT();
  }
}

void CZuzCefWidget::OnCefWebViewCreated() {
  const auto layOutAfresh = [this] {
    // An earlier resize may already have recorded this geometry. Without the reset, layoutBrowser
    // would see no change and the new off-screen browser would not be told its size.
    laidOut_ = {};
    layoutBrowser();
    // The widget may have gained the focus before there was a browser to tell.
    if (hasFocus()) SendInput([](BrowserHost& host) { host.SendFocusEvent(true); });
  };
  Post(layOutAfresh, kLayoutAfterCreationMs);
}

void CZuzCefWidget::resizeEvent(QResizeEvent*) { layoutBrowser(); }

// Such a page holds the camera, so it is unloaded while hidden.
bool CZuzCefWidget::ShowsTeacherFacePage() const {
  // A match at position 0 does not count, and whatever follows the page name is ignored.
  const auto isOn = [this](const QString& site) { return url_.indexOf(site + "/teacher/face.html") > 0; };
  return m_cefWebWndMode == WMT_CHILLDMODE && (isOn(Zuz::Hosts::TutoringSite()) || isOn(Zuz::Hosts::CourseSite()));
}

void CZuzCefWidget::showEvent(QShowEvent*) {
  layoutBrowser();
  if (!m_pZuzCefWebView) return;
  m_pZuzCefWebView->OSR_NotifyViewHiddenChagne(false);
  if (!ShowsTeacherFacePage()) return;
  // hideEvent replaced the page with a blank one, so it is loaded again from url_, which still
  // holds the address.
  m_pZuzCefWebView->LoadUrl(url_);
  SetPageShown(false);
  Post([this] { SetPageShown(true); }, kFacePageShowDelayMs);
}

void CZuzCefWidget::hideEvent(QHideEvent*) {
  if (!m_pZuzCefWebView || closed_) return;
  m_pZuzCefWebView->OSR_NotifyViewHiddenChagne(true);
  if (ShowsTeacherFacePage()) m_pZuzCefWebView->LoadUrl("about:blank");
}

void CZuzCefWidget::SetPageShown(bool shown) {
  if (QWidget* page = m_pZuzCefWebView ? GetHWnd() : nullptr) page->setVisible(shown);
}

// Idle and finished show the page; the other states, such as a failed load, hide it.
void CZuzCefWidget::UpdateLoadingIndicator() {
  // A child page would cover the animation and the error text.
  SetPageShown(state_ == LoadState::kIdle || state_ == LoadState::kFinished);
  CZuzWebWidgetBase::UpdateLoadingIndicator();
}
