#pragma once

#include <gmock/gmock.h>

#include <QImage>
#include <deque>

#include "lite/framework/Cobalt/web_app.h"
#include "lite/framework/Cobalt/web_view.h"
#include "tests/service/local_service.h"
#include "tests/support/home.h"
#include "tests/support/qt/application.h"
#include "tests/support/wait.h"

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// An off-screen view whose host writes down what it hears, and answers a page call with "<name>:<parameters>".
class Host final : public IZuzCefWebViewClient {
 public:
  explicit Host(unsigned background = 0xFFFFFFFF);
  ~Host();

  // Waits for an event that starts with the text, and removes it.
  [[nodiscard]] testing::AssertionResult Hears(const QString& event);
  // The script's value as a text, brought back by a page call.
  QString Evaluate(const QString& expression);

  std::unique_ptr<IZuzCefWebView> view;
  QStringList events;
  QImage frame;

 private:
  void OnLoadStart(bool main, std::string url) override;
  void OnLoadComplete(bool main, int status, QString url) override;
  void OnLoadError(bool main, int code, QString text, QString url) override;
  void OnJavaScriptCallNative(std::string name, std::string params, Reply reply) override;
  void OnJavaScriptRegisterFuncLetNativeCall(int context, std::string name) override;
  void OnJavaScriptRecivedCsPush(std::string json) override;
  void OnTinyImportantEvent(int event, std::string text) override;
  void OnTinySendCsRequestRsp(int seq, std::string request, std::string response) override;
  void OnTinyHeartBeat() override { events << "heartbeat"; }
  void OnOsrWinPaint(std::vector<ZuzCefRect>&, const void* pixels, int width, int height) override;
  void OnOsrCursorChange(unsigned cursor) override { events << QString("cursor %1").arg(cursor); }
  void OnCefWebViewCreated() override { events << "created"; }
  void OnCefWebViewClosed() override { events << "closed"; }
  bool OnPageRequestNewWindowLoadPage(QString url) override;
  bool OnWebViewTitleChange(QString) override { return true; }
  ZuzCefRect GetWebRectInParent() override { return {0, 0, 320, 240}; }
  void OnLoadProgress(int) override {}
  void OnCefWebViewRequestFullScreen(bool) override {}
  void setRenderPixmapByNative(QPixmap) override {}
  void prepareForWboard(bool) override {}

  std::optional<QString> value_;
};

// The engine starts once, so all tests share it and one local service.
class WebTest : public testing::Test {
 protected:
  WebTest();

  static IZuzWebApp& App() { return *CreateZuzWebApp(); }
  static service::HttpServer& Http();
  static QStringList& Log();

  // Returns the URL.
  static QString Serve(const std::string& host, const std::string& path, const std::string& html);
  // Serves the page and waits until the host has loaded it.
  static void Open(Host& host, const std::string& html, const std::string& path = "/page.html");
  static std::map<std::string, std::string> Cookies(const QString& url);
  // Writes <name>.png into the folder that $SCREENSHOTS names, if it names one.
  static void Screenshot(const QString& name, const QImage& frame);
};
