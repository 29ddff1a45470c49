#pragma once

#include <QMap>
#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QWindow>

class IZuzCefWebViewClient;

class QWebViewInterface {
 public:
  enum LoadStatus : int { LoadStartedStatus = 0, LoadSucceededStatus = 2, LoadFailedStatus = 3 };

  virtual ~QWebViewInterface() = default;

  virtual QString httpUserAgent() const = 0;
  // An empty text keeps the present one.
  virtual void setHttpUserAgent(const QString& userAgent) = 0;
  virtual QUrl url() const = 0;
  virtual void setUrl(const QUrl& url) = 0;
  virtual bool canGoBack() const = 0;
  virtual bool canGoForward() const = 0;
  virtual QString title() const = 0;
  // In percent.
  virtual int loadProgress() const = 0;
  virtual bool isLoading() const = 0;

  // The cookies of the URL's host and the domains above it. All platform views share them.
  virtual QMap<QString, QString> getCookies(QString url) = 0;
  virtual bool setCookies(QString url, QString name, QString value) = 0;
  virtual void deleteCookies(const QString& url) = 0;

  virtual void goBack() = 0;
  virtual void goForward() = 0;
  virtual void stop() = 0;
  virtual void reload() = 0;
  virtual void loadHtml(const QString& html, const QUrl& baseUrl = {}) = 0;
  // A value comes back as javaScriptResult, unless the id is -1.
  virtual void runJavaScriptPrivate(const QString& script, int callbackId) = 0;
};

class QNativeViewController {
 public:
  virtual ~QNativeViewController() = default;

  // Who answers the page's calls.
  virtual void setHostClient(IZuzCefWebViewClient* client) { hostClient_ = client; }
  virtual void setParentView(QObject* view) = 0;
  virtual QObject* parentView() const = 0;
  virtual void setGeometry(const QRect& rect) = 0;
  virtual void setVisibility(QWindow::Visibility visibility) = 0;
  virtual void setVisible(bool visible) = 0;
  virtual void init() {}
  virtual void setFocus(bool /*focus*/) {}
  // For a view that nothing can be drawn over. A widget needs neither.
  virtual void generateCaputre() {}
  virtual void HideWkWebView() {}

 protected:
  IZuzCefWebViewClient* hostClient_ = nullptr;
};

struct QWebViewLoadRequestPrivate {
  QUrl url;
  QWebViewInterface::LoadStatus status = QWebViewInterface::LoadStartedStatus;
  QString errorText;
};
Q_DECLARE_METATYPE(QWebViewLoadRequestPrivate)

// The backend of a QWebView.
class QAbstractWebView : public QObject, public QWebViewInterface, public QNativeViewController {
  Q_OBJECT

 signals:
  void titleChanged(const QString& title);
  void urlChanged(const QUrl& url);
  void loadingChanged(const QWebViewLoadRequestPrivate& loadRequest);
  void loadProgressChanged(int progress);
  void javaScriptResult(int id, const QVariant& result);
  void requestFocus(bool focus);
  void httpUserAgentChanged(const QString& httpUserAgent);
  void decidePolicyForNavigationAction(const QString& strUrl);
};
