/*
 * Declares the backend that puts an engine page behind the web view interface. The page can end
 * before this object does, so each access checks the guarded pointer first, and the getters then
 * fall back to an empty or false answer. Progress and loading state are kept here, updated from
 * the page's signals.
 */
#pragma once

#include <QPointer>

#include "lite/application/Brisa/ZuzWidgets/web/platform_view/abstract_web_view.h"
#include "platform/browser/page.h"

class QDarwinWebViewPrivate final : public QAbstractWebView {
 public:
  QDarwinWebViewPrivate();
  ~QDarwinWebViewPrivate() override;

  QString httpUserAgent() const override;
  void setHttpUserAgent(const QString& userAgent) override;
  QUrl url() const override { return page_ ? page_->Url() : QUrl(); }
  void setUrl(const QUrl& url) override;
  bool canGoBack() const override { return page_ && page_->CanGoBack(); }
  bool canGoForward() const override { return page_ && page_->CanGoForward(); }
  QString title() const override { return page_ ? page_->Title() : QString(); }
  int loadProgress() const override { return progress_; }
  bool isLoading() const override { return loading_; }
  QMap<QString, QString> getCookies(QString url) override;
  bool setCookies(QString url, QString name, QString value) override;
  void deleteCookies(const QString& url) override;
  void goBack() override;
  void goForward() override;
  void stop() override;
  void reload() override;
  void loadHtml(const QString& html, const QUrl& baseUrl) override;
  void runJavaScriptPrivate(const QString& script, int callbackId) override;

  void setParentView(QObject* view) override;
  QObject* parentView() const override { return parentView_; }
  void setGeometry(const QRect& rect) override;
  // Showing and hiding go through setVisible; the window states have no meaning for a child
  // widget.
  void setVisibility(QWindow::Visibility) override {}
  void setVisible(bool visible) override;
  void setFocus(bool focus) override;

 private:
  using Page = platform::browser::Page;
  using FrameId = platform::browser::FrameId;

  // Null once the page is gone, so callers test it before use.
  QWidget* Widget() const { return page_ ? page_->widget() : nullptr; }
  void FollowNavigation();
  void pageDone(const QUrl& url, const QString& error);
  void OnScriptMessage(const FrameId& frame, const QString& name, const QJsonArray& arguments);
  // The number is a double because that is how a script number arrives, and it goes back
  // unchanged.
  void onWebCallNative(const FrameId& frame, const QString& fun, const QString& para, double callbackSeq);

  const QPointer<Page> page_;  // Null once the application object has ended.
  // Guarded, since the parent is not owned here and may be destroyed first.
  QPointer<QObject> parentView_;
  int progress_ = 0;
  // True from the start of a main-frame load until pageDone or stop.
  bool loading_ = false;
};
