#pragma once

#include "lite/framework/Cobalt/web_app.h"

class IApp {
 public:
  virtual ~IApp() = default;
};

enum ProcessType : int { BrowserProcess = 0, RendererProcess = 1, OtherProcess = 3 };

// Runs this process as the kind that its command line names.
class Cobalt {
 public:
  struct InitArgs {
    int argc = 0;
    char** argv = nullptr;
    const IZuzWebApp::InitParam* pInitParam = nullptr;  // For the browser kind; null for the defaults.
  };

  static Cobalt* Instance();
  static ProcessType GetProcessType(const InitArgs& args);

  // The exit code. For a helper it returns only if the engine's program cannot be started.
  int Init(const InitArgs& args);
  void Uninit();
  // False, leaving `app` as it is, unless Init has run as the browser kind.
  bool QueryApp(IApp** app) const;

 private:
  IApp* m_pApp = nullptr;
};
