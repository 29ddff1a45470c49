/*
 * Shows a web page through a platform web view placed inside this widget. The view is created on
 * first need, by a load or by a cookie call, so the window mode has to be set and the initial user
 * agent stored before that. Load results come back as signals of the view and are turned into the
 * completion and error calls that the base class works with. Calls from the page's script arrive
 * through the client interface, and native calls go out as script code.
 */
#include "lite/application/Brisa/ZuzWidgets/web/platform_web_widget.h"

#include <QPainterPath>

#include "lite/application/Brisa/ZuzWidgets/web/platform_view/web_view.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

// Stands in for the status on success, as the view reports no number.
constexpr int kHttpOk = 200;
// One code for every failed load; the error text tells the cases apart.
constexpr int kLoadFailed = -2;
constexpr int kComplete = 100;
constexpr int kCaptureIntervalMs = 1000;

QString initial_user_agent;
// Shared by all widgets of this kind. It is raised before use, so the first id is 1.
int script_counter = 0;

}  // namespace

// Just the user agent is used here. InitWebView reads it, so views that already exist do not
// notice a later change.
void CZuzPlatformWebWidgetApp::InitCefModuleAndRunCefMsgLoop(bool, QString, QString userAgent, bool, int, char**) {
  initial_user_agent = std::move(userAgent);
}

CZuzPlatformWebWidget::CZuzPlatformWebWidget(QWidget* parent)
    : CZuzWebWidgetBase(parent, {.logPrefix = "[web]",
                                 .animation = ":/res/pic/Common/loading_d12_gray.gif",
                                 .animationFormat = "gif",
                                 .simplifiesAnswers = true,
                                 .badParameterReply = R"({"retcode":1,"msg": "first parse json failed, )"
                                                      R"(origin param is invalid","result":""})"}) {}

void CZuzPlatformWebWidget::InitWebView() {
  // Callers may ask for the view at any time; the first call creates it.
  if (m_pZuzCefWebView) return;
  QWebView* view = m_pZuzCefWebView = new QWebView(this, this);
  view->init();
  view->setHttpUserAgent(initial_user_agent);
  // The view becomes visible with its parent set, and layoutBrowser then gives it this widget's
  // size.
  view->setParentView(this);
  layoutBrowser();

  connect(view, &QWebView::loadProgressChanged, this, [this, view] { OnLoadProgress(view->loadProgress()); });
  connect(view, &QWebView::loadingChanged, this, [this](const QWebViewLoadRequestPrivate& load) {
    if (load.status == QWebView::LoadSucceededStatus) OnLoadComplete(true, kHttpOk, {});
    if (load.status == QWebView::LoadFailedStatus) OnLoadError(true, kLoadFailed, load.errorText, load.url.toEncoded());
  });
  connect(view, &QWebView::decidePolicyForNavigationAction, this,
          &CZuzPlatformWebWidget::Signal_DecidePolicyForNavigationAction);
}

void CZuzPlatformWebWidget::disposeBrowser() {
  // The view itself is kept, so a later load can use it again.
  if (m_pZuzCefWebView) m_pZuzCefWebView->stop();
}

int CZuzPlatformWebWidget::SetRUZWindowMode(RuzWindowModeType mode, bool) {
  // The mode cannot change once the view exists; the answer is then -1.
  ZUZ_REQUIRE(m_pZuzCefWebView == nullptr, -1);
  ZUZ_CHECK_AS(FaultCheck, mode == WMT_CHILLDMODE, "nsVal == WMT_CHILLDMODE");
  return 0;
}

int CZuzPlatformWebWidget::LoadWithPostData(QString url, QString postData, Headers headers) {
  ZUZ_INFO("[web]CZuzWebCtrl: put url: {}.", ForLog(url));
  // The same address with the same data does not start a second load. PutSameUrl decides between
  // ignoring it and reloading.
  if (url == url_ && postData == m_LoadPostData) {
    PutSameUrl();
    return 0;
  }
  if (IsLoading()) ZUZ_ERROR("[web]CZuzWebCtrl: put new url when loading: {}.", ForLog(url));
  url_ = std::move(url);
  m_LoadPostData = std::move(postData);
  headers_ = std::move(headers);
  // Only the address is passed to the view, so post data and headers are expected to be empty.
  ZUZ_CHECK(m_LoadPostData.isEmpty());
  ZUZ_CHECK_AS(FaultCheck, headers_.empty(), "headInfo.empty()");
  InitWebView();
  m_pZuzCefWebView->setUrl(QUrl(url_));
  lastError_ = 0;
  return 0;
}

// Reloads after a finished or failed load and ignores the request otherwise. As the state goes to
// idle first, a repeated request is ignored until that load has ended.
void CZuzPlatformWebWidget::PutSameUrl() {
  if (state_ != LoadState::kFailed && state_ != LoadState::kFinished) {
    return ZUZ_ERROR("[web]CZuzWebCtrl: put url return because url is same: {}.", ForLog(url_));
  }
  state_ = LoadState::kIdle;
  if (ZUZ_CHECK_POINTER(m_pZuzCefWebView)) m_pZuzCefWebView->reload();
  ZUZ_ERROR("[web]CZuzWebCtrl: reload url and return because url is same: {}.", ForLog(url_));
}

int CZuzPlatformWebWidget::Reload() {
  if (m_pZuzCefWebView) m_pZuzCefWebView->reload();
  // Gives -1 when nothing has created the view yet.
  return m_pZuzCefWebView ? 0 : -1;
}

void CZuzPlatformWebWidget::OnLoadStart(bool isMainFrame, std::string url) {
  if (isMainFrame) MainLoadStarted(QString::fromStdString(url));
}

void CZuzPlatformWebWidget::OnLoadProgress(int progress) {
  // The final 100 needs no repaint here, since the load result follows it.
  if (progress < kComplete && IsLoading()) update();
}

void CZuzPlatformWebWidget::OnLoadComplete(bool isMainFrame, int httpCode, QString url) {
  if (isMainFrame) return mainWebLoadEnd(httpCode, url);
  Post([this, httpCode, url] { emit Signal_SubPageNavigateComplete(!IsFailure(httpCode), httpCode, url); });
}

void CZuzPlatformWebWidget::OnJavaScriptCallNative(std::string function, std::string param, Reply reply) {
  // The arguments are captured by value, because the call is answered after this method has
  // returned.
  Post([=, this] { AnswerPageCall(function, param, reply); });
}

int CZuzPlatformWebWidget::CallJavaScript(const QString& function, const QVector<QString>& params) {
  // Without a view there is nothing to run the script, so an empty function is passed.
  if (!m_pZuzCefWebView) return CallGlobalCallback(function, params, {});
  return CallGlobalCallback(function, params, [this](const QString& script) { RunJavaScriptCode(script); });
}

int CZuzPlatformWebWidget::RunJavaScriptCode(QString code) {
  if (ZUZ_CHECK_POINTER(m_pZuzCefWebView)) m_pZuzCefWebView->runJavaScriptPrivate(code, ++script_counter);
  return 0;
}

int CZuzPlatformWebWidget::SetCookie(QString url, QString name, QString value, QString, QString) {
  // Lets cookies be set before the first page is loaded.
  InitWebView();
  m_pZuzCefWebView->setCookies(url, name, value);
  return 0;
}

int CZuzPlatformWebWidget::DelCookie(const QString& url) {
  if (ZUZ_CHECK_POINTER(m_pZuzCefWebView)) m_pZuzCefWebView->deleteCookies(url);
  return 0;
}

// Answers through the callback before returning. Names that were not asked for are removed: with
// cookies a and b and the names b and c, the callback gets b alone. An empty set of names gives an
// empty answer.
int CZuzPlatformWebWidget::GetCookie(QString url, std::set<QString> names, IZuzWebCookieCallback* callback, bool) {
  InitWebView();
  if (!ZUZ_CHECK_AS(RequireCheck, callback, "m_pZuzCefWebView && pCallBack")) return 0;
  std::map<QString, QString> cookies = m_pZuzCefWebView->getCookies(url).toStdMap();
  std::erase_if(cookies, [&](const auto& cookie) { return !names.contains(cookie.first); });
  callback->OnGetCookie(std::move(cookies));
  return 0;
}

void CZuzPlatformWebWidget::layoutBrowser() {
  if (m_pZuzCefWebView) m_pZuzCefWebView->setGeometry(rect());
}

ZuzCefRect CZuzPlatformWebWidget::GetWebRectInParent() {
  const auto scaled = [this](int value) { return static_cast<int>(value * devicePixelRatioF()); };
  // In device pixels, cut to whole numbers, with the height one less: 601 at a ratio of 1.5 is
  // 901.5, becomes 901 and is returned as 900.
  return {scaled(x()), scaled(y()), scaled(width()), scaled(height()) - 1};
}

// The mask is cut from the present size of the widget, so it belongs to that size alone.
void CZuzPlatformWebWidget::SetBorderRadius(unsigned radius) {
  QPainterPath outline;
  outline.addRoundedRect(rect(), radius, radius);
  setMask(outline.toFillPolygon().toPolygon());
}

void CZuzPlatformWebWidget::setRenderPixmapByNative(QPixmap pixmap) {
  // An empty picture turns the drawing in paintEvent off again.
  renderPixmap_ = std::move(pixmap);
  repaint();
}

void CZuzPlatformWebWidget::prepareForWboard(bool prepare) {
  if (!prepare) return BaseLib::Base::EraseTimer(captureTimer_);
  if (!ZUZ_CHECK_POINTER(m_pZuzCefWebView)) return;
  // The first picture is taken at once and before the view is hidden; the timer brings the next
  // after a second. Calling with false stops the timer and needs no view.
  m_pZuzCefWebView->generateCaputre();
  BaseLib::Base::SetTimer(this, captureTimer_, kCaptureIntervalMs, [this] { m_pZuzCefWebView->generateCaputre(); });
  m_pZuzCefWebView->HideWkWebView();
}

void CZuzPlatformWebWidget::SetZoomLevel(double) { ZUZ_REQUIRE(m_pZuzCefWebView); }

bool CZuzPlatformWebWidget::WebKitBackgroundClr(unsigned) {
  ZUZ_FAULT();
  return true;
}

bool CZuzPlatformWebWidget::AssignLastPaintResultToBuffer(std::string&, QSize&) {
  // Not offered by this widget: the buffer and the size stay untouched.
  ZUZ_FAULT();
  return false;
}

bool CZuzPlatformWebWidget::EnableWebAudioOutputToBuffer(IZuzCefWebView::AudioOutput) {
  ZUZ_FAULT();
  return false;
}

void CZuzPlatformWebWidget::paintEvent(QPaintEvent*) {
  if (!renderPixmap_.isNull()) QPainter(this).drawPixmap(0, 0, renderPixmap_);
}

void CZuzPlatformWebWidget::resizeEvent(QResizeEvent*) { layoutBrowser(); }

void CZuzPlatformWebWidget::focusInEvent(QFocusEvent*) {
  if (m_pZuzCefWebView) m_pZuzCefWebView->setFocus(true);
}

void CZuzPlatformWebWidget::closeEvent(QCloseEvent* event) {
  // Loading is stopped before the base class handles the closing.
  disposeBrowser();
  QWidget::closeEvent(event);
}
