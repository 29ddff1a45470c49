#pragma once

#include <QString>

#include "lite/framework/edubase/base/function.h"

// Main thread, and so are the callbacks, which are skipped once their object has died.
namespace BaseLib::PlatformUtil {

// True keeps the display awake until a call with false.
void SetDeviceAwayMode(bool keepAwake);

// The callback gets true when the screen is locked and false when it is unlocked. While a watcher exists, a second
// one is ignored.
void CreateSysNotifyWatcher(CZuzFunction<void(bool)> callback);
void DestorySysNotifyWatcher();

// The callback gets the URL of every file-open event from now on. Needs the application object.
void InstallUrlSchemesListen(int unused, CZuzFunction<void(QString)> callback);
// The last of those URLs.
QString GetUrlSchemesCmd();

}  // namespace BaseLib::PlatformUtil
