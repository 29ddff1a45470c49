#pragma once

#include "lite/application/Brisa/ZuzWidgets/web/web_widget_base.h"
#include "lite/framework/Cobalt/web_app.h"

class QWebView;

// A page in a platform web view, with the calls of CZuzCefWidget. What it cannot do reports a fault. Main thread.
class CZuzPlatformWebWidget : public CZuzWebWidgetBase {
  Q_OBJECT

 public:
  explicit CZuzPlatformWebWidget(QWidget* parent = nullptr);

  void InitWebView();
  // The view lives as long as the widget.
  void UnInitWebView() {}
  void disposeBrowser();
  bool IsCefBrowserCreated() const { return m_pZuzCefWebView; }
  QWebView* GetQWebView() const { return m_pZuzCefWebView; }
  int SetRUZWindowMode(RuzWindowModeType mode, bool);
  RuzWindowModeType GetRUZWindowMode() const { return WMT_CHILLDMODE; }

  // Neither the data nor the headers are sent.
  int LoadWithPostData(QString url, QString postData, Headers headers) override;
  int Reload();
  int ReloadIgnoreCache() override { return Reload(); }
  int StopLoad() { return -1; }

  int CallJavaScript(const QString& function, const QVector<QString>& params);
  int RunJavaScriptCode(QString code);

  int SetCookie(QString url, QString name, QString value, QString, QString);
  int DelCookie(const QString& url);
  // Calls back before it returns.
  int GetCookie(QString url, std::set<QString> names, IZuzWebCookieCallback* callback, bool = false);

  void layoutBrowser();
  void SetBorderRadius(unsigned radius);

  void SetZoomLevel(double);
  bool WebKitBackgroundClr(unsigned);
  bool AssignLastPaintResultToBuffer(std::string&, QSize&);
  bool EnableWebAudioOutputToBuffer(IZuzCefWebView::AudioOutput);

  void OnLoadStart(bool isMainFrame, std::string url) override;
  void OnLoadProgress(int progress) override;
  void OnLoadComplete(bool isMainFrame, int httpCode, QString url) override;
  void OnJavaScriptCallNative(std::string function, std::string param, Reply reply) override;
  void OnCefWebViewCreated() override { layoutBrowser(); }
  ZuzCefRect GetWebRectInParent() override;
  void setRenderPixmapByNative(QPixmap pixmap) override;
  void prepareForWboard(bool prepare) override;

 signals:
  void Signal_DecidePolicyForNavigationAction(const QString& strUrl);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // What the page leaves of these goes no further.
  void keyPressEvent(QKeyEvent*) override {}
  void keyReleaseEvent(QKeyEvent*) override {}
  void wheelEvent(QWheelEvent*) override {}

 private:
  void PutSameUrl();

  QWebView* m_pZuzCefWebView = nullptr;
  QPixmap renderPixmap_;
  QTimer* captureTimer_ = nullptr;
};

// The counterpart of CZuzCefWidgetApp. There is no module to start, and no instance.
class CZuzPlatformWebWidgetApp : public IZuzCefWebAppClient {
 public:
  static IZuzWebApp* GetWebApp() { return nullptr; }
  static bool IsWebAppReady() { return true; }
  // Only the user agent is used, by views that are made afterwards.
  static void InitCefModuleAndRunCefMsgLoop(bool, QString, QString userAgent, bool, int, char**);
  static bool UnInit() { return true; }

  void OnWebAppInitDone() override {}
  void OnPrintLog(int level, const std::string& text) override { Zuz::TraceWebLog("[platform web]", level, text); }
};
