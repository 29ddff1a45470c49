/*
 * Creates the backend of a web view and listens to it. A changed title, URL, progress or user
 * agent is stored before the signal goes out, so a receiver that calls the getter finds the new
 * value. Load events, script results, focus requests and navigation notices are passed on even if
 * they repeat.
 */
#include "lite/application/Brisa/ZuzWidgets/web/platform_view/web_view.h"

#include "lite/application/Brisa/ZuzWidgets/web/platform_view/web_view_backend.h"

QWebView::QWebView(QObject* parent, IZuzCefWebViewClient* client)
    : QObject(parent), backend_(new QDarwinWebViewPrivate) {
  qRegisterMetaType<QWebViewLoadRequestPrivate>();
  // As a child, the backend is deleted together with this view.
  backend_->setParent(this);
  backend_->setHostClient(client);
  using Backend = QAbstractWebView;
  connect(backend_, &Backend::titleChanged, this, &QWebView::onTitleChanged);
  connect(backend_, &Backend::urlChanged, this, &QWebView::onUrlChanged);
  connect(backend_, &Backend::loadingChanged, this, &QWebView::onLoadingChanged);
  connect(backend_, &Backend::loadProgressChanged, this, &QWebView::onLoadProgressChanged);
  connect(backend_, &Backend::httpUserAgentChanged, this, &QWebView::onHttpUserAgentChanged);
  connect(backend_, &Backend::requestFocus, this, &QWebView::requestFocus);
  connect(backend_, &Backend::javaScriptResult, this, &QWebView::javaScriptResult);
  connect(backend_, &Backend::decidePolicyForNavigationAction, this, &QWebView::decidePolicyForNavigationAction);
}

QString QWebView::httpUserAgent() const {
  // Also asks again after an empty text was set, since that empties the stored copy.
  if (userAgent_.isEmpty()) userAgent_ = backend_->httpUserAgent();
  return userAgent_;
}

void QWebView::onTitleChanged(const QString& title) {
  if (std::exchange(title_, title) != title) emit titleChanged();
}

void QWebView::onUrlChanged(const QUrl& url) {
  if (std::exchange(url_, url) != url) emit urlChanged();
}

void QWebView::onLoadProgressChanged(int progress) {
  if (std::exchange(progress_, progress) != progress) emit loadProgressChanged();
}

void QWebView::onHttpUserAgentChanged(const QString& userAgent) {
  if (std::exchange(userAgent_, userAgent) != userAgent) emit httpUserAgentChanged();
}

void QWebView::onLoadingChanged(const QWebViewLoadRequestPrivate& loadRequest) {
  // The backend reports 100 percent before a failure, so the value drops back here, without a
  // progress signal.
  if (loadRequest.status == LoadFailedStatus) progress_ = 0;
  // Comes first, so that url() is up to date for receivers of loadingChanged.
  onUrlChanged(loadRequest.url);
  emit loadingChanged(loadRequest);
}
