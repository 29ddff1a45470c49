/*
 * Gives the web pages inside the main windows a back history and lets the user move the window by
 * the top of the page. Load creates the web view on first use and then installs a filter that
 * feeds its mouse events to the drag code. When a page starts loading, its address joins the
 * history unless it is already the newest; StepBack drops the newest and loads the one before it.
 * The window itself is looked up at each use, for login, the back button and the end of a drag.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/GolobalControllers/CourseListWnd/main_page_base.h"

#include <QMouseEvent>

#include "lite/application/Brisa/module/webkit/base/js_reply.h"

namespace {

// Down to the first line any press drags; down to the second, one that meets neither a link nor the window's buttons.
constexpr int kAlwaysDragsToY = 13;
constexpr int kMayDragToY = 39;
constexpr int kWindowButtonsWidth = 200;

}  // namespace

void CMainPageControllerBase::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  CUIZuzWebKitControllerBase::OnHostFrameCreatedButChildFrameMaybeNotCreated();
  Listen<IUIFirstPageWndController::Evt_AppCacheCleaned>([this] { ReloadPage(true); });
}

void CMainPageControllerBase::OnHostFrameWillFirstShow(QWidget* host) {
  CUIZuzWebKitControllerBase::OnHostFrameWillFirstShow(host);
  if (ZUZ_CHECK_POINTER(GetHostControl())) GetHostControl()->setAttribute(Qt::WA_DeleteOnClose);
}

// Success is answered without waiting for a result from the window, so it does not tell the page
// that the user has logged in.
bool CMainPageControllerBase::OnWebJsCall(const QString& name, const QString& args, QString& answer) {
  if (name != "ZuzShowLoginWndForTarn") return CUIZuzWebKitControllerBase::OnWebJsCall(name, args, answer);
  if (auto* window = TryFindController<IUIFirstPageWndController>()) window->ShowLoginWnd();
  answer = Zuz::WebKit::kJsSuccess;
  return true;
}

void CMainPageControllerBase::OnWebEvent(WebEvent event, int) {
  if (event != WebEvent_LoadStart) return;
  const QString url = GetCurrentPageUrl_NotOriginalUrl();
  // A reload, or the load that StepBack starts, finds its own address already last and adds
  // nothing. Without this test going back would lengthen the history again.
  if (m_history.isEmpty() || m_history.last() != url) m_history.append(url);
  auto* window = TryFindController<IUIFirstPageWndController>();
  if (window && m_history.size() > 1) window->CanGoBack(m_page);
}

// Comparing the view before and after PutUrl detects the load that created it, so the filter and
// OnViewCreated are not repeated on later loads.
void CMainPageControllerBase::Load(const QString& url, bool offScreen) {
  const bool hadView = GetWebKitCtrl();
  PutUrl(url, /*bSkipReloadOnSKeyFetch=*/true, false, /*bNoAutoRefreshOnTimeout=*/true, offScreen);
  if (hadView || !GetWebKitCtrl()) return;
  InstallDragEventHandler();
  OnViewCreated();
}

void CMainPageControllerBase::Reload(bool ignoreCache) {
  if (!ZUZ_CHECK_POINTER(GetWebKitCtrl())) return;
  ignoreCache ? GetWebKitCtrl()->ReloadIgnoreCache() : GetWebKitCtrl()->Reload();
}

// Returns how many entries remain, so that a caller can tell when there is nothing left to go back
// to. From A, B, C it drops C, loads B and returns 2; with fewer than two entries it loads nothing
// and returns 0 or 1.
int CMainPageControllerBase::StepBack() {
  if (m_history.size() < 2) return m_history.size();
  m_history.removeLast();
  // Counted before Load, whose start event can alter the history.
  const int left = m_history.size();
  Load(m_history.last());
  return left;
}

void CMainPageControllerBase::InstallDragEventHandler() {
  // Returning false lets the page receive the same events, so dragging takes nothing away from it.
  m_eventFilter.InstallEventFilter(GetWebKitCtrl(), [this](QObject*, QEvent* event) {
    if (const auto* mouse = dynamic_cast<QMouseEvent*>(event)) OnViewMouseEvent(*mouse);
    return false;
  });
}

// In a window 1000 wide, a left press at y 10 drags at any x. At y 30 it drags only up to x 800,
// and only under the arrow cursor, since a link shows a different one.
bool CMainPageControllerBase::StartsDrag(const QMouseEvent& press, const QWidget& window) const {
  if (press.button() != Qt::LeftButton) return false;
  if (press.y() <= kAlwaysDragsToY) return true;
  return press.y() <= kMayDragToY && press.x() <= window.width() - kWindowButtonsWidth &&
         GetWebKitCtrl()->cursor().shape() == Qt::ArrowCursor;
}

// An empty m_dragOrigin means that no drag is under way. The origin advances with each move, so
// the window shifts by the distance since the last event: from 100 to 110 is 10 pixels. Global
// positions are needed because the view moves along with the window.
void CMainPageControllerBase::OnViewMouseEvent(const QMouseEvent& event) {
  QWidget* window = GetHostControlRootWnd();
  ZUZ_REQUIRE(window);
  if (!m_dragOrigin) {
    if (event.type() == QEvent::MouseButtonPress && StartsDrag(event, *window)) m_dragOrigin = event.globalPos();
  } else if (event.type() == QEvent::MouseMove) {
    window->move(window->pos() + event.globalPos() - *m_dragOrigin);
    m_dragOrigin = event.globalPos();
  } else if (event.type() == QEvent::MouseButtonRelease) {
    auto* pFirstPage = TryFindController<IUIFirstPageWndController>();
    if (ZUZ_CHECK_POINTER(pFirstPage)) pFirstPage->AdjustWndPositionAfterDrag();
    m_dragOrigin.reset();
  }
}
