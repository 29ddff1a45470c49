#pragma once

#include <QString>

#include "lite/framework/Cobalt/web_app.h"

// The embedded browser of this process. Main thread.
class CZuzCefWidgetApp final : public IZuzCefWebAppClient {
 public:
  // Once, before the event loop runs.
  static void InitCefModuleAndRunCefMsgLoop(bool isD12, QString cachePath, QString userAgent, bool developerMenu,
                                            int argc, char** argv);
  static bool IsWebAppReady() { return s_pCefWebApp && s_pCefWebApp->IsReady(); }
  // The container stays until the process ends.
  static bool UnInit() { return true; }

  void OnWebAppInitDone() override;
  void OnPrintLog(int level, const std::string& text) override;
  void OnWebCookieManagerInitComplete() override;

  // Null until the web container is loaded.
  static inline IZuzWebApp* s_pCefWebApp = nullptr;

 private:
  static void doWebAppInit(IZuzWebApp::InitParam param);

  static inline CZuzCefWidgetApp* s_pCZuzCefWidgetApp = nullptr;
};
