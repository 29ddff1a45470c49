/*
 * Gives a widget one object to hold for its web view, whatever backend does the work. Title, URL
 * and progress are answered from stored copies, while the loading state, the history and the
 * cookies are asked of the backend at the time of the call. Commands go straight through and leave
 * the copies alone: after setUrl, url() still gives the old address until the backend reports one.
 */
#pragma once

#include "lite/application/Brisa/ZuzWidgets/web/platform_view/abstract_web_view.h"

// The front of a platform web view. It remembers what its backend reports, and signals only changes.
class QWebView : public QObject, public QWebViewInterface, public QNativeViewController {
  Q_OBJECT

 public:
  // The client is handed on to the backend, which calls it when the page's script asks for
  // something.
  QWebView(QObject* parent, IZuzCefWebViewClient* client);

  // Filled on first use and then kept until the backend reports a change.
  QString httpUserAgent() const override;
  QUrl url() const override { return url_; }
  QString title() const override { return title_; }
  int loadProgress() const override { return progress_; }

  void setHttpUserAgent(const QString& userAgent) override { backend_->setHttpUserAgent(userAgent); }
  void setUrl(const QUrl& url) override { backend_->setUrl(url); }
  bool canGoBack() const override { return backend_->canGoBack(); }
  bool canGoForward() const override { return backend_->canGoForward(); }
  bool isLoading() const override { return backend_->isLoading(); }
  QMap<QString, QString> getCookies(QString url) override { return backend_->getCookies(url); }
  bool setCookies(QString url, QString name, QString value) override { return backend_->setCookies(url, name, value); }
  void deleteCookies(const QString& url) override { backend_->deleteCookies(url); }
  void goBack() override { backend_->goBack(); }
  void goForward() override { backend_->goForward(); }
  void stop() override { backend_->stop(); }
  void reload() override { backend_->reload(); }
  void loadHtml(const QString& html, const QUrl& baseUrl = {}) override { backend_->loadHtml(html, baseUrl); }
  void runJavaScriptPrivate(const QString& script, int id) override { backend_->runJavaScriptPrivate(script, id); }

  void setParentView(QObject* view) override { backend_->setParentView(view); }
  QObject* parentView() const override { return backend_->parentView(); }
  void setGeometry(const QRect& rect) override { backend_->setGeometry(rect); }
  void setVisibility(QWindow::Visibility visibility) override { backend_->setVisibility(visibility); }
  void setVisible(bool visible) override { backend_->setVisible(visible); }
  void init() override { backend_->init(); }
  void setFocus(bool focus) override { backend_->setFocus(focus); }
  void generateCaputre() override { backend_->generateCaputre(); }
  void HideWkWebView() override { backend_->HideWkWebView(); }

 signals:
  void titleChanged();
  void urlChanged();
  void loadingChanged(const QWebViewLoadRequestPrivate& loadRequest);
  void loadProgressChanged();
  void javaScriptResult(int id, const QVariant& result);
  void requestFocus(bool focus);
  void httpUserAgentChanged();
  void decidePolicyForNavigationAction(const QString& strUrl);

 private:
  void onTitleChanged(const QString& title);
  void onUrlChanged(const QUrl& url);
  void onLoadProgressChanged(int progress);
  void onLoadingChanged(const QWebViewLoadRequestPrivate& loadRequest);
  void onHttpUserAgentChanged(const QString& userAgent);

  // Set once in the constructor and owned as a child object, so the calls above need no null
  // check.
  QAbstractWebView* const backend_;
  // In percent, and 0 again after a failed load.
  int progress_ = 0;
  QString title_;
  // The last address that came with a load event or a URL change.
  QUrl url_;
  // Mutable because the const getter fills it. Empty means that the backend has to be asked.
  mutable QString userAgent_;
};
