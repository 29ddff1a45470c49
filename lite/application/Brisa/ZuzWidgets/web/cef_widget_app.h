#pragma once

#include <QString>

class IZuzWebApp;

// The embedded browser of this process.
class CZuzCefWidgetApp {
 public:
  static void InitCefModuleAndRunCefMsgLoop(bool isD12, QString cachePath, QString userAgent, bool developerMenu,
                                            int argc, char** argv);
  static void UnInit();

  // Null until the web container is loaded.
  static inline IZuzWebApp* s_pCefWebApp = nullptr;
};
