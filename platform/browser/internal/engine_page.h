#pragma once

#include <QWebEnginePage>

namespace platform::browser {

class Page;

// Turns the engine's questions about navigation, new windows and devices into the owner's signals and policy.
class EnginePage : public QWebEnginePage {
 public:
  EnginePage(QWebEngineProfile* profile, Page& owner, bool may_capture);

 private:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool main_frame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;
  // Pages print login keys there.
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

  Page& owner_;
};

}  // namespace platform::browser
