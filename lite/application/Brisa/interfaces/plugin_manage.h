#pragma once

#include <QString>
#include <string>

#include "lite/framework/edubase/base/function.h"

class QWidget;

enum ZuzPluginState : int {
  PluginState_Unchecked = 1,
  PluginState_Current = 3,
  PluginState_NeedsDownload = 4,
  PluginState_Downloading = 5,
  PluginState_Downloaded = 6,
  PluginState_DownloadFailed = 7,
  PluginState_Verified = 8,
  PluginState_VerifyFailed = 9,
  PluginState_Unpacking = 10,
  PluginState_Installed = 11,
  PluginState_UnpackFailed = 12,
};

// Installs the optional archives that the service lists. Main thread.
class IPluginManageCoreController {
 public:
  // Called at each step. The text is a path, or a percentage while downloading; the code is 0 unless the step failed.
  // False, after a step that succeeded, stops the installation.
  using PluginCallBack = CZuzFunction<bool(ZuzPluginState state, QString text, int code, QString message)>;

  // False if somebody else is waiting for that plugin. A request made before the list has come waits for it.
  virtual bool CheckAndDownloadPluginIfNeed(PluginCallBack callback, const std::string& name, bool showProgress,
                                            QWidget* parent) = 0;
  // Ends in "/". Empty if the plugin has no folder.
  virtual QString GetPluginDir(const QString& name, bool shared) = 0;
  virtual bool IsPluginReady(ZuzPluginState state) = 0;

 protected:
  ~IPluginManageCoreController() = default;
};
